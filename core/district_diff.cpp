/*
 * Compares two district documents and lists what was added or removed, with counts. Records are
 * paired first, by equal line text, and all later steps read the tables that pairing fills. A walk
 * over the old records then reports removals and compares the live variations of paired districts,
 * and a walk over the new records reports whatever found no partner. The tallies key on views into
 * the documents rather than copies, so both documents must stay unchanged while a comparison runs.
 */
#include "core/district_diff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quorvin {

// The switch has no default, so a value outside the listed ones falls through to the empty string.
const char* DiffChangeName(DiffChange change) {
  switch (change) {
    case DiffChange::AddedVariation:
      return "added";
    case DiffChange::RemovedVariation:
      return "removed";
    case DiffChange::AddedDistrict:
      return "added district";
    case DiffChange::RemovedDistrict:
      return "removed district";
    case DiffChange::AddedLine:
      return "added line";
    case DiffChange::RemovedLine:
      return "removed line";
  }
  return "";
}

namespace {

// The texts of a file's records that take part, each with how often it is
// left to match.
using Tally = std::unordered_map<std::string_view, int32_t>;

std::string_view LineOf(const DistrictRecord& record) { return record.LineText; }

// Calls visit with the slot number and text. Deleted slots are skipped but still counted, so with
// slot 2 deleted the visitor gets 1 and 3, the numbers the document itself uses.
template <typename Visit>
void ForEachLiveSlot(const DistrictRecord& district, const Visit& visit) {
  for (int32_t v = 1; v <= district.VariationCount(); ++v) {
    const VariationEntry& slot = district.Variations[v];
    if (!slot.IsDeleted()) visit(v, std::string_view(slot.Text));
  }
}

// Serves one comparison: Run moves the result out, so a second call on the same object would start
// from a moved-from diff_.
class FileDiff {
 public:
  FileDiff(const DistrictDocument& oldState, const DistrictDocument& newState)
      : old_(oldState), new_(newState) {}

  DistrictDiff Run() {
    MatchRecords();
    for (int32_t n = 1; n <= old_.DistrictCount(); ++n) {
      const DistrictRecord& record = old_.District(n);
      // Must be tested before the partner, because a retained line keeps partner 0 and would
      // otherwise be reported as a removed district.
      if (record.IsRetainedLine) {
        if (!retainedInOld_[static_cast<size_t>(n)])
          Add(DiffChange::RemovedLine, false, n, 0, record, LineOf(record));
      } else if (const int32_t partner = partnerOfOld_[static_cast<size_t>(n)]; partner == 0) {
        Add(DiffChange::RemovedDistrict, false, n, 0, record, record.Name);
        ForEachLiveSlot(record, [&](int32_t v, std::string_view text) {
          Add(DiffChange::RemovedVariation, false, n, v, record, text);
        });
      } else {
        // Both the removed and the added variations of a paired district are entered here, at the
        // old record's place in the list, so the second walk has nothing to do for such a
        // district.
        CompareVariations(n, partner);
      }
    }
    for (int32_t n = 1; n <= new_.DistrictCount(); ++n) {
      const DistrictRecord& record = new_.District(n);
      if (record.IsRetainedLine) {
        if (!retainedInNew_[static_cast<size_t>(n)])
          Add(DiffChange::AddedLine, true, n, 0, record, LineOf(record));
      } else if (!matchedInNew_[static_cast<size_t>(n)]) {
        Add(DiffChange::AddedDistrict, true, n, 0, record, record.Name);
        ForEachLiveSlot(record, [&](int32_t v, std::string_view text) {
          Add(DiffChange::AddedVariation, true, n, v, record, text);
        });
      }
    }
    return std::move(diff_);
  }

 private:
  // Districts by their line text, in order; retained lines by their text.
  void MatchRecords() {
    // Records are numbered from 1, hence one element more than the count, and 0 is free to mean no
    // partner.
    partnerOfOld_.assign(static_cast<size_t>(old_.DistrictCount()) + 1, 0);
    retainedInOld_.assign(static_cast<size_t>(old_.DistrictCount()) + 1, false);
    matchedInNew_.assign(static_cast<size_t>(new_.DistrictCount()) + 1, false);
    retainedInNew_.assign(static_cast<size_t>(new_.DistrictCount()) + 1, false);

    std::unordered_map<std::string_view, std::vector<int32_t>> districtsOfNew;
    Tally retainedOfNew;
    for (int32_t n = new_.DistrictCount(); n >= 1; --n) {  // backwards: the first is taken first
      const DistrictRecord& record = new_.District(n);
      if (record.IsRetainedLine) {
        ++retainedOfNew[LineOf(record)];
      } else {
        districtsOfNew[LineOf(record)].push_back(n);
      }
    }
    for (int32_t n = 1; n <= old_.DistrictCount(); ++n) {
      const DistrictRecord& record = old_.District(n);
      if (record.IsRetainedLine) {
        const auto found = retainedOfNew.find(LineOf(record));
        if (found != retainedOfNew.end() && found->second > 0) {
          --found->second;
          retainedInOld_[static_cast<size_t>(n)] = true;
        }
        continue;
      }
      const auto found = districtsOfNew.find(LineOf(record));
      if (found == districtsOfNew.end() || found->second.empty()) continue;
      // The numbers were pushed from high to low, so the back is the lowest one left. If new
      // records 2 and 5 share a text, the list holds 5, 2 and the first old record with that text
      // takes 2.
      const int32_t partner = found->second.back();
      found->second.pop_back();
      partnerOfOld_[static_cast<size_t>(n)] = partner;
      matchedInNew_[static_cast<size_t>(partner)] = true;
    }
    // The retained lines of the new file left over are the added ones: the
    // first ones of each text are the ones matched.
    Tally matchedOfNew;
    for (int32_t n = 1; n <= old_.DistrictCount(); ++n) {
      if (retainedInOld_[static_cast<size_t>(n)]) ++matchedOfNew[LineOf(old_.District(n))];
    }
    // Walks forwards so the earliest copies use up the matches: with one matched "x" and two in
    // the new file, the first is marked and the second is left as added.
    for (int32_t n = 1; n <= new_.DistrictCount(); ++n) {
      const DistrictRecord& record = new_.District(n);
      if (!record.IsRetainedLine) continue;
      const auto found = matchedOfNew.find(LineOf(record));
      if (found != matchedOfNew.end() && found->second > 0) {
        --found->second;
        retainedInNew_[static_cast<size_t>(n)] = true;
      }
    }
  }

  // Variations as multisets: of equal texts, the first ones of each side pair
  // up and the rest are the change.
  void CompareVariations(int32_t oldNumber, int32_t newNumber) {
    const DistrictRecord& oldRecord = old_.District(oldNumber);
    const DistrictRecord& newRecord = new_.District(newNumber);
    Tally inNew;
    ForEachLiveSlot(newRecord, [&](int32_t, std::string_view text) { ++inNew[text]; });
    Tally inOld;
    ForEachLiveSlot(oldRecord, [&](int32_t v, std::string_view text) {
      ++inOld[text];
      // A text the new side lacks is inserted here with 0, which makes it count as removed.
      int32_t& left = inNew[text];
      if (left > 0) {
        --left;
      } else {
        Add(DiffChange::RemovedVariation, false, oldNumber, v, oldRecord, text);
      }
    });
    ForEachLiveSlot(newRecord, [&](int32_t v, std::string_view text) {
      int32_t& left = inOld[text];
      if (left > 0) {
        --left;
      } else {
        Add(DiffChange::AddedVariation, true, newNumber, v, newRecord, text);
      }
    });
  }

  void Add(DiffChange change, bool inNew, int32_t line, int32_t slot, const DistrictRecord& record,
           std::string_view text) {
    DiffEntry entry;
    entry.Change = change;
    entry.InNew = inNew;
    // Line and slot are numbers in the new document when InNew is set, otherwise in the old one;
    // slot 0 means the entry is for a whole record.
    entry.LineNumber = line;
    entry.Slot = slot;
    if (!record.IsRetainedLine) entry.DistrictName = std::string(record.Name);
    entry.Text = std::string(text);
    diff_.Entries.push_back(std::move(entry));
    // The variations of an added or removed district count as well: a new district with three live
    // slots raises DistrictsAdded by 1 and Added by 3.
    switch (change) {
      case DiffChange::AddedVariation:
        ++diff_.Added;
        break;
      case DiffChange::RemovedVariation:
        ++diff_.Removed;
        break;
      case DiffChange::AddedDistrict:
        ++diff_.DistrictsAdded;
        break;
      case DiffChange::RemovedDistrict:
        ++diff_.DistrictsRemoved;
        break;
      // Retained lines appear among the entries but raise no counter, so zero counts do not prove
      // that Entries is empty.
      case DiffChange::AddedLine:
      case DiffChange::RemovedLine:
        break;
    }
  }

  const DistrictDocument& old_;
  const DistrictDocument& new_;
  std::vector<int32_t> partnerOfOld_;  // per old record: the matched new district, or 0
  std::vector<bool> retainedInOld_;    // per old retained line: the new file has it too
  std::vector<bool> matchedInNew_;     // per new district: it has a partner
  std::vector<bool> retainedInNew_;    // per new retained line: the old file has it too
  DistrictDiff diff_;
};

}  // namespace

DistrictDiff DiffDistrictFiles(const DistrictDocument& Old, const DistrictDocument& New) {
  return FileDiff(Old, New).Run();
}

}  // namespace quorvin
