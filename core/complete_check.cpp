#include "core/complete_check.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/code_page.h"
#include "core/duplicate_rule.h"
#include "core/duplicates.h"
#include "core/fast/key_groups.h"
#include "core/fast/packed_key.h"
#include "core/fast/quick_sort.h"
#include "core/fast/ranking.h"
#include "core/parallel_work.h"
#include "core/process_memory.h"
#include "core/variation_rules.h"
#include "core/variation_sort.h"

namespace quorvin {

namespace {

// The text an entry is compared and reported by: a variation's text, or a
// name entry's name in capitals (made in upper).
std::string_view EntryText(const DistrictDocument& state, int32_t d, int32_t slot,
                           std::string& upper) {
  const DistrictRecord& district = state.District(d);
  if (slot != 0) return district.Variations[slot].Text;
  upper.assign(district.Name.View());
  for (char& c : upper) c = UpperCaseFast(c);
  return upper;
}

// An entry of the check: the packed key of a district's name (its slot 0)
// or of a variation and its position in district and slot order; once
// ranked, its rank and its position. 16 bytes, as a large file has millions.
using CrossEntry = RankSlot;
static_assert(sizeof(CrossEntry) == 16);

// The entries of the check, taken from the system uncleared: the threads that
// fill them touch their pages first, at once, instead of one thread clearing
// them all beforehand.
class EntryBuffer {
 public:
  explicit EntryBuffer(size_t count)
      : entries_(std::allocator<CrossEntry>().allocate(count)), count_(count) {}
  EntryBuffer(const EntryBuffer&) = delete;
  EntryBuffer& operator=(const EntryBuffer&) = delete;
  ~EntryBuffer() { Release(); }

  CrossEntry* data() { return entries_; }
  // The entries 1..count - 1, in key order with their groups' starts
  // marked (SortInKeyOrder), as the table of their groups
  // (WriteKeyGroupStarts) in the first half of the same room, and after it
  // the index in key order of each entry in file order, to be sorted: 12
  // bytes each of the 16 (4 of them the quicksort moves). The last quarter
  // of the room is given back, as the check's memory is at its highest
  // from here on.
  struct GroupTable {
    const KeyOrderSlot* Slots;
    uint32_t* Indexes;
  };
  GroupTable ToGroups() {
    auto* bytes = reinterpret_cast<unsigned char*>(entries_);
    const auto n = static_cast<uint32_t>(count_ - 1);
    WriteKeyGroupStarts(
        bytes, n, [this](uint32_t s) { return entries_[s].Ranked.Position; },
        [this](uint32_t s) { return entries_[s].Ranked.Rank != 0; });
    auto* slots = std::launder(reinterpret_cast<KeyOrderSlot*>(bytes));
    auto* indexes = reinterpret_cast<uint32_t*>(bytes + count_ * sizeof(KeyOrderSlot));
    ForEachPart(n, 65536, [&](size_t, size_t begin, size_t end) {
      for (size_t s = begin + 1; s <= end; ++s) {
        new (indexes + slots[s].Position) uint32_t(static_cast<uint32_t>(s));
      }
    });
    const size_t used = count_ * (sizeof(KeyOrderSlot) + sizeof(uint32_t));
    GiveBackPages(bytes + used, count_ * sizeof(CrossEntry) - used);
    return {slots, std::launder(indexes)};
  }
  CrossEntry& operator[](size_t k) { return entries_[k]; }
  // Each entry is made once, by this.
  void Make(size_t k, const CrossEntry& entry) { new (entries_ + k) CrossEntry(entry); }
  void Release() {
    if (entries_ != nullptr) std::allocator<CrossEntry>().deallocate(entries_, count_);
    entries_ = nullptr;
  }

 private:
  CrossEntry* entries_;
  size_t count_;
};

// One bit for each entry of the check, set where the entry's key is not the
// core the rule compares (KeyIsComparedCore): only there may two neighbours
// of different keys be duplicates. Few are set, by threads that fill parts
// of the entries at once, so a bit is set by an atomic or.
class KeyMarks {
 public:
  explicit KeyMarks(size_t count) : words_(count / 64 + 1, 0) {}
  void Mark(size_t k, std::string_view key, std::string_view ruleText) {
    if (!KeyIsComparedCore(key, ruleText)) Set(k);
  }
  // The same for a variation's key, SortKeyOf its text.
  void MarkVariation(size_t k, std::string_view key) {
    if (!SortKeyIsComparedCore(key)) Set(k);
  }
  void Set(size_t k) {
    std::atomic_ref<uint64_t>(words_[k / 64])
        .fetch_or(uint64_t{1} << (k % 64), std::memory_order_relaxed);
  }
  bool Marked(size_t k) const { return ((words_[k / 64] >> (k % 64)) & 1) != 0; }
  // Whether the rule is to be asked of two neighbours, ranked a and b.
  template <typename Ranked>
  bool Ask(const Ranked& a, const Ranked& b) const {
    return Ask(a.Rank == b.Rank, a.Position, b.Position);
  }
  // The same for two neighbours at positions a and b, of equal keys or not.
  bool Ask(bool equalKeys, uint32_t a, uint32_t b) const {
    return equalKeys || Marked(a) || Marked(b);
  }

 private:
  std::vector<uint64_t> words_;
};

struct EntryPlace {
  int32_t District = 0;
  int32_t Slot = 0;  // 0 for the name
};

// Where the entries of each district line stand: its name at First(d), its
// slots after it. A retained line has none and gets the next line's first
// position, so that the positions never decrease and a position's line is
// found by halving.
class EntryPlaces {
 public:
  explicit EntryPlaces(const DistrictDocument& state)
      : first_(static_cast<size_t>(std::max(0, state.DistrictCount())) + 2, 0) {
    uint32_t next = 1;
    for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
      first_[static_cast<size_t>(d)] = next;
      const DistrictRecord& district = state.District(d);
      if (!district.IsRetainedLine) next += 1 + static_cast<uint32_t>(district.VariationCount());
    }
    first_.back() = next;
    // The line of every Block-th position, found in one walk over the lines.
    lineOfBlock_.resize(static_cast<size_t>(next >> BlockBits) + 1, 1);
    int32_t line = 1;
    const auto lines = static_cast<int32_t>(first_.size()) - 2;
    for (size_t b = 1; b < lineOfBlock_.size(); ++b) {
      const auto position = static_cast<uint32_t>(b << BlockBits);
      while (line < lines && first_[static_cast<size_t>(line) + 1] <= position) ++line;
      lineOfBlock_[b] = line;
    }
  }
  size_t Count() const { return first_.back() - 1; }
  uint32_t First(int32_t d) const { return first_[static_cast<size_t>(d)]; }
  // The district line and slot at a position of 1..Count(); line is where
  // to look first, and becomes the line found (neighbours in the sorted
  // order often come from one line).
  EntryPlace At(uint32_t position, int32_t& line) const {
    const auto at = static_cast<size_t>(line);
    if (!(at >= 1 && at + 1 < first_.size() && first_[at] <= position &&
          position < first_[at + 1])) {
      // The last line that starts at or before the position: on from the
      // line of its block, as lines hold a few entries each.
      line = lineOfBlock_[position >> BlockBits];
      while (first_[static_cast<size_t>(line) + 1] <= position) ++line;
    }
    return {line, static_cast<int32_t>(position - First(line))};
  }
  // The same in two steps, each reading what the one before asked for: the
  // line of the position's block, then on from it to the position's line.
  const int32_t& BlockLine(uint32_t position) const { return lineOfBlock_[position >> BlockBits]; }
  const uint32_t& FirstAfter(int32_t line) const { return first_[static_cast<size_t>(line) + 1]; }
  EntryPlace FromBlockLine(uint32_t position, int32_t line) const {
    while (first_[static_cast<size_t>(line) + 1] <= position) ++line;
    return {line, static_cast<int32_t>(position - First(line))};
  }

 private:
  static constexpr int BlockBits = 5;
  std::vector<uint32_t> first_;  // by line number; the last one past every entry
  std::vector<int32_t> lineOfBlock_;  // the line of position b << BlockBits
};

// The way from an entry's position to its key's text, taken a step at a time
// ahead of the ranking's fetches: the line of the position's block, the
// line's first position, the district's record, the slot, the text. Each
// step only asks for memory; none changes what is fetched. The tables of
// the lines, a few MB for a large file, are read at random too, and each
// entry waits on them first.
class KeyTextWarming {
 public:
  static constexpr int Steps = 5;
  KeyTextWarming(const DistrictDocument& state, const EntryPlaces& places)
      : state_(state), places_(places) {}
  KeyWarmToken First(const KeyedEntry& entry) const {
    __builtin_prefetch(&places_.BlockLine(entry.Position));
    return {&places_, 0, entry.Position};
  }
  KeyWarmToken Next(int step, KeyWarmToken token) const {
    if (token.Address == nullptr) return {};
    if (step == 1) {
      const int32_t line = places_.BlockLine(token.Position);
      __builtin_prefetch(&places_.FirstAfter(line));
      return {&places_, line, token.Position};
    }
    if (step == 2) {
      const EntryPlace place = places_.FromBlockLine(token.Position, token.Slot);
      const DistrictRecord& district = state_.District(place.District);
      __builtin_prefetch(&district);
      return {&district, place.Slot};
    }
    if (step == 3) {
      const auto& district = *static_cast<const DistrictRecord*>(token.Address);
      if (token.Slot == 0) {
        __builtin_prefetch(district.Name.View().data());
        return {};
      }
      const VariationEntry& slot = district.Variations[token.Slot];
      __builtin_prefetch(&slot);
      return {&slot, token.Slot};
    }
    __builtin_prefetch(static_cast<const VariationEntry*>(token.Address)->Text.View().data());
    return {};
  }

 private:
  const DistrictDocument& state_;
  const EntryPlaces& places_;
};

// Whether most of the file's slots are deleted ones in runs, counted without
// looking at each slot.
bool MostlyDeleted(const DistrictDocument& state) {
  int64_t all = 0;
  int64_t inRuns = 0;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    all += 1 + district.VariationCount();
    inRuns += district.VariationCount() - district.Variations.EntryCount();
  }
  return inRuns > all / 2;
}

// The check with the list as indexes of entries, every deleted slot naming
// the one entry they share. The entries are ranked and the indexes sorted by
// the ranks of their entries, which answers every question of the sort as
// on the whole list, so the indexes end where the whole list's entries do.
std::vector<CompleteCheckPair> PairsSharingDeleted(const DistrictDocument& state) {
  const auto keyOf = [&state](const EntryPlace& place) -> std::string_view {
    const DistrictRecord& district = state.District(place.District);
    return place.Slot == 0 ? district.Name.View() : SortKeyOf(district.Variations[place.Slot].Text);
  };
  size_t count = 0;
  size_t withEntries = 1;  // at the most, the shared one included
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    count += 1 + static_cast<size_t>(district.VariationCount());
    withEntries += 1 + static_cast<size_t>(district.Variations.EntryCount());
  }
  // Entries and where each stands, 0 unused; the shared one is made with the
  // first deleted slot.
  std::vector<CrossEntry> entries(1);
  std::vector<EntryPlace> entryPlaces(1);
  entries.reserve(withEntries + 1);
  entryPlaces.reserve(withEntries + 1);
  std::vector<uint32_t> items(1);
  items.reserve(count + 1);
  uint32_t shared = 0;
  KeyMarks marks(withEntries + 1);
  const auto add = [&](int32_t d, int32_t slot, std::string_view key) {
    const auto index = static_cast<uint32_t>(entries.size());
    entries.push_back(CrossEntry(KeyedEntry{PackedKey::Of(key), index}));
    entryPlaces.push_back(EntryPlace{d, slot});
    // A name's key is the name itself; the rule is given it in capitals,
    // which have its compared core where the name has it.
    if (slot == 0) {
      marks.Mark(index, key, key);
    } else {
      marks.MarkVariation(index, key);
    }
    return index;
  };
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    items.push_back(add(d, 0, district.Name.View()));
    int32_t v = 0;
    for (const VariationEntry& slot : district.Variations) {
      ++v;
      if (slot.IsDeleted()) {
        if (shared == 0) shared = add(d, v, keyOf(EntryPlace{d, v}));
        items.push_back(shared);
        continue;
      }
      items.push_back(add(d, v, keyOf(EntryPlace{d, v})));
    }
  }
  RankEntries(entries.data(), static_cast<int32_t>(entries.size()) - 1,
              [&](const KeyedEntry& entry) { return keyOf(entryPlaces[entry.Position]); });
  const auto n = static_cast<int32_t>(items.size()) - 1;
  ParallelQuickSortItems(
      items.data(), 1, n,
      [&entries](uint32_t a, uint32_t b) { return RankLess{}(entries[a], entries[b]); }, 5);

  std::vector<CompleteCheckPair> pairs;
  std::string upperA;
  std::string upperB;
  for (int32_t i = 1; i < n; ++i) {
    const uint32_t a = items[static_cast<size_t>(i)];
    const uint32_t b = items[static_cast<size_t>(i) + 1];
    if (!marks.Ask(entries[a].Ranked, entries[b].Ranked)) continue;
    const EntryPlace& first = entryPlaces[a];
    const EntryPlace& second = entryPlaces[b];
    if (IsDuplicateVariation(EntryText(state, first.District, first.Slot, upperA),
                             EntryText(state, second.District, second.Slot, upperB), first.District,
                             second.District, state.Districts)) {
      pairs.push_back(CompleteCheckPair{first.District, first.Slot, second.District, second.Slot});
    }
  }
  return pairs;
}

}  // namespace

std::vector<CompleteCheckPair> CompleteCheckPairs(const DistrictDocument& state, CheckList list,
                                                  ReadCoreForms cores) {
  if (list == CheckList::Chosen) {
    list = MostlyDeleted(state) ? CheckList::SharedDeleted : CheckList::Entries;
  }
  if (list == CheckList::SharedDeleted) return PairsSharingDeleted(state);
  // Entry 0 holds nothing, as the sort works on entries 1..n. Slot 0 stands
  // for the district's name, which takes part as one of its own district's
  // variations, so a variation equal to any district's name is reported too.
  const EntryPlaces places(state);
  const size_t count = places.Count();
  const auto districtCount = static_cast<size_t>(std::max(0, state.DistrictCount()));
  const auto keyOf = [&state](int32_t d, int32_t slot) -> std::string_view {
    const DistrictRecord& district = state.District(d);
    return slot == 0 ? district.Name.View() : SortKeyOf(district.Variations[slot].Text);
  };
  EntryBuffer items(count + 1);
  items.Make(0, CrossEntry{});
  KeyMarks marks(count + 1);
  // The entries of line d; corePlaces, when given, hold where the read found
  // the core of each of its slots.
  const auto fillLine = [&](int32_t d, const uint32_t* corePlaces) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) return;
    uint32_t at = places.First(d);
    const std::string_view name = district.Name.View();
    items.Make(at, CrossEntry(KeyedEntry{PackedKey::Of(name), at}));
    // A name's key is the name itself; the rule is given it in capitals,
    // which have its compared core where the name has it.
    marks.Mark(at, name, name);
    // Deleted slots go in as well; the duplicate rule never matches them.
    int32_t v = 0;
    for (const VariationEntry& slot : district.Variations) {
      ++v;
      ++at;
      const std::string_view text = slot.Text.View();
      const std::string_view key =
          corePlaces != nullptr ? ReadCoreForms::CoreAt(corePlaces[v], text) : SortKeyOf(text);
      items.Make(at, CrossEntry(KeyedEntry{PackedKey::Of(key), at}));
      marks.MarkVariation(at, key);
    }
  };
  if (cores.HoldFor(state.Districts)) {
    // Piece by piece as the read made them, each piece's room given back
    // once read, so that the entries take the room the cores leave.
    ForEachPart(cores.PieceCount(), 1, [&](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        const ReadCoreForms::Piece piece = cores.PieceAt(k);
        for (int32_t d = piece.FirstLine; d < piece.EndLine; ++d) fillLine(d, cores.LineIn(k, d));
        cores.GiveBack(k);
      }
    });
  } else {
    ForEachPart(districtCount, 5000, [&](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) fillLine(static_cast<int32_t>(k + 1), nullptr);
    });
  }
  cores = ReadCoreForms{};

  // The entries put in key order first, the groups of equal keys marked,
  // and then named by their index in key order, so that the quicksort
  // compares numbers only.
  const auto n = static_cast<int32_t>(count);
  SortInKeyOrder(
      items.data(), n,
      [&](const KeyedEntry& entry) {
        thread_local int32_t line = 0;
        const EntryPlace place = places.At(entry.Position, line);
        return keyOf(place.District, place.Slot);
      },
      {}, KeyTextWarming(state, places));
  const EntryBuffer::GroupTable table = items.ToGroups();
  const GroupOrder order(table.Slots);
  uint32_t* const sorted = table.Indexes;
  ParallelQuickSortSpan(sorted, 1, n, order, 5, order.Whole(static_cast<uint32_t>(n)));

  // Neighbours compared in parts at once, the pairs put together in order.
  const size_t neighbours = n > 1 ? static_cast<size_t>(n) - 1 : 0;
  std::vector<std::vector<CompleteCheckPair>> parts(PartCount(neighbours, 20000));
  constexpr size_t FetchAhead = 16;
  const KeyTextWarming warming(state, places);
  ForEachPart(neighbours, 20000, [&](size_t part, size_t begin, size_t end) {
    std::string upperA;
    std::string upperB;
    int32_t lineA = 0;
    int32_t lineB = 0;
    // The neighbours the rule is asked of, held until there are Held of
    // them: the ways to all their texts asked for together, a step at a
    // time, and then the rule asked of each in order.
    constexpr size_t Held = 64;
    std::array<uint32_t, 2 * Held> held;  // the positions of each pair
    size_t count = 0;
    const auto askHeld = [&] {
      std::array<KeyWarmToken, 2 * Held> tokens;
      for (size_t t = 0; t < 2 * count; ++t) {
        tokens[t] = warming.First(KeyedEntry{PackedKey{}, held[t]});
      }
      for (int step = 1; step < KeyTextWarming::Steps; ++step) {
        for (size_t t = 0; t < 2 * count; ++t) tokens[t] = warming.Next(step, tokens[t]);
      }
      for (size_t t = 0; t < count; ++t) {
        const EntryPlace first = places.At(held[2 * t], lineA);
        const EntryPlace second = places.At(held[2 * t + 1], lineB);
        if (IsDuplicateVariation(EntryText(state, first.District, first.Slot, upperA),
                                 EntryText(state, second.District, second.Slot, upperB),
                                 first.District, second.District, state.Districts)) {
          parts[part].push_back(
              CompleteCheckPair{first.District, first.Slot, second.District, second.Slot});
        }
      }
      count = 0;
    };
    for (size_t i = begin + 1; i <= end; ++i) {
      // The table is read in the sorted order, at random: its slots asked
      // for a few neighbours ahead.
      if (i + FetchAhead <= end + 1) __builtin_prefetch(&table.Slots[sorted[i + FetchAhead]]);
      const uint32_t a = sorted[i];
      const uint32_t b = sorted[i + 1];
      const uint32_t positionA = table.Slots[a].Position;
      const uint32_t positionB = table.Slots[b].Position;
      // Most neighbours differ in their keys, and so in the cores the rule
      // compares, with no need to look at the texts.
      if (!marks.Ask(order.Same(a, b), positionA, positionB)) continue;
      held[2 * count] = positionA;
      held[2 * count + 1] = positionB;
      if (++count == Held) askHeld();
    }
    askHeld();
  });
  items.Release();

  std::vector<CompleteCheckPair> pairs;
  size_t total = 0;
  for (const std::vector<CompleteCheckPair>& found : parts) total += found.size();
  pairs.reserve(total);
  for (const std::vector<CompleteCheckPair>& found : parts) {
    pairs.insert(pairs.end(), found.begin(), found.end());
  }
  return pairs;
}

void AppendCompleteCheckLine(std::string& out, const DistrictDocument& state,
                             const CompleteCheckPair& pair) {
  const StoredText& nameA = state.District(pair.FirstDistrict).Name;
  const StoredText& nameB = state.District(pair.SecondDistrict).Name;
  // Two districts of the same name count as one here.
  out += nameA.View();
  if (nameA == nameB) {
    out += " contains a duplicate variation - ";
  } else {
    out += " and ";
    out += nameB.View();
    out += " both use the variation ";
  }
  const DistrictRecord& first = state.District(pair.FirstDistrict);
  if (pair.FirstSlot != 0) {
    out += first.Variations[pair.FirstSlot].Text.View();
  } else {
    for (const char c : first.Name.View()) out += UpperCaseFast(c);
  }
}

CompleteCheckResult CompleteVariationCheck(const DistrictDocument& state) {
  CompleteCheckResult result;
  result.Places = CompleteCheckPairs(state);
  result.Pairs = static_cast<int32_t>(result.Places.size());
  result.Lines.resize(result.Places.size());
  ForEachPart(result.Places.size(), 4096, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      AppendCompleteCheckLine(result.Lines[k], state, result.Places[k]);
    }
  });
  if (result.Pairs == 0) {
    result.Lines.emplace_back("No duplicates found");
  }
  return result;
}

std::string FormatReportDate(int year, int month, int day) {
  static constexpr std::array<const char*, 12> monthNames = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* monthName = (month >= 1 && month <= 12) ? monthNames[month - 1] : "";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d %s %04d", day, monthName, year);
  return buffer;
}

std::vector<std::string> DuplicateReportLines(const std::string& sFileName,
                                              const std::string& sDateText,
                                              const std::string& sShortTimeText,
                                              const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  lines.reserve(items.size() + 3);
  lines.push_back("Duplicate Check on File " + sFileName);
  lines.push_back("Check performed on " + sDateText + " at " + sShortTimeText);
  lines.emplace_back();
  lines.insert(lines.end(), items.begin(), items.end());
  return lines;
}

}  // namespace quorvin
