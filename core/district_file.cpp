#include "core/district_file.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view RetainedNote =
    " is incomplete but has been retained in the file.  It will not be available for editing.";

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A whole number in the 16-bit signed range, spaces around it allowed. Anything
// else has no sound value, so the line that holds it is kept as read.
bool ToInt16(std::string_view field, int16_t& value) {
  const std::string_view digits = TrimSpaces(field);
  size_t i = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) i = 1;
  if (i == digits.size()) return false;
  int32_t number = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    number = number * 10 + (digits[i] - '0');
    if (number > 32768) return false;
  }
  if (negative) number = -number;
  if (number > 32767) return false;
  value = static_cast<int16_t>(number);
  return true;
}

// Fills the district fields from fields 0.. of a line; false when a number
// field cannot be converted.
bool FillFields(DistrictRecord& record, const std::vector<std::string>& fields) {
  if (!ToInt16(fields[3], record.Founded) || !ToInt16(fields[4], record.QtrF) ||
      !ToInt16(fields[5], record.Abolished) || !ToInt16(fields[6], record.QtrA)) {
    return false;
  }
  record.Name = std::string(TrimSpaces(fields[0]));
  record.County = std::string(TrimSpaces(fields[1]));
  record.Field2 = fields[2];
  for (size_t k = 1; k <= 6; ++k) {
    record.Volumes[k] = k + 6 < fields.size() ? fields[k + 6] : std::string();
  }
  return true;
}

void MakeRetained(DistrictRecord& record, const std::string& line) {
  record = DistrictRecord{};
  record.IsRetainedLine = true;
  record.Name = line;
  record.LineText = line;
}

class LineReader {
 public:
  LineReader(EditorState& state, ReadFeedback& feedback, ReadResults& results)
      : state_(state), feedback_(feedback), results_(results) {}

  // False when the user chose Quit.
  bool ReadLine(const std::string& line) {
    const int32_t N = state_.DistrictCount;
    DistrictRecord& record = state_.District(N);
    record = DistrictRecord{};

    if (line.empty()) {
      record.IsRetainedLine = true;
      return true;
    }
    if (line[0] == '#') {
      record.IsRetainedLine = true;
      record.Name = line;
      record.LineText = line;
      if (UpperCase(std::string_view(line).substr(0, 4)) == "#QV_") {
        results_.CategoryLines.push_back(line);
      }
      return true;
    }

    std::vector<std::string> pieces = SplitAt(line, '|');
    if (pieces[0].empty()) return ReadLineWithoutFields(record, N, line);

    const std::vector<std::string> fields = SplitAt(pieces[0], '+');
    if (fields.size() < 9 || fields.size() > 13 || !FillFields(record, fields)) {
      Show(N, "Line " + std::to_string(N) + std::string(RetainedNote) + std::string(CrLf) + line,
           MessageIcon::Exclamation, true);
      MakeRetained(record, line);
      return true;
    }
    record.LineText = pieces[0];
    CheckQuarters(record, N);

    int32_t blankCount = 0;
    if (!ReadVariations(record, pieces, blankCount)) return false;
    FinishDistrict(record, N, blankCount);
    return true;
  }

 private:
  void Show(int32_t N, std::string text, MessageIcon icon, bool retains = false) {
    feedback_.ShowReadMessage(ReadMessage{N, std::move(text), icon, retains});
  }

  void CheckQuarters(const DistrictRecord& record, int32_t N) {
    const std::string district = "District " + record.Name;
    if (record.QtrA == 5 && record.Abolished == 9999) {
      Show(N, district + " has a abandoned Quarter of 5 with a non-abandoned year",
           MessageIcon::Exclamation);
    }
    if ((record.QtrA == 8 || record.QtrA == 9) && record.Abolished != 9999) {
      Show(N,
           district + " has an abandoned year of " + std::to_string(record.Abolished) +
               " with an invalid quarter=" + std::to_string(record.QtrA),
           MessageIcon::Exclamation);
    }
    if ((record.QtrF == 8 || record.QtrF == 9) && record.Founded != 9999) {
      Show(N,
           district + " has a founded year of " + std::to_string(record.Founded) +
               " with an invalid quarter=" + std::to_string(record.QtrF),
           MessageIcon::Exclamation);
    }
  }

  // A line that begins with "|": the fields are taken from the whole line.
  bool ReadLineWithoutFields(DistrictRecord& record, int32_t N, const std::string& line) {
    Show(N,
         "Entry found with no variations at line " + std::to_string(N) + std::string(CrLf) + line,
         MessageIcon::Exclamation);
    const std::vector<std::string> fields = SplitAt(line, '+');
    if (fields.size() < 9 || fields.size() > 11 || !FillFields(record, fields)) {
      Show(N, "The line" + std::string(RetainedNote), MessageIcon::Exclamation, true);
      MakeRetained(record, line);
      return true;
    }
    Show(N, "The line will be available for editing.", MessageIcon::Information);
    record.LineText = line;
    record.IsRetainedLine = false;
    record.VariationCount = 0;
    record.Variations.assign(2, VariationEntry{});
    FinishDistrict(record, N, 0);
    return true;
  }

  bool ReadVariations(DistrictRecord& record, std::vector<std::string>& pieces,
                      int32_t& blankCount) {
    const int32_t n = static_cast<int32_t>(pieces.size()) - 1;
    record.VariationCount = n;
    record.Variations.assign(static_cast<size_t>(n < 1 ? 1 : n) + 1, VariationEntry{});
    for (int32_t j = 1; j <= n; ++j) {
      std::string& piece = pieces[static_cast<size_t>(j)];
      VariationEntry& slot = record.Variations[static_cast<size_t>(j)];
      if (TrimSpaces(piece).empty()) {
        ++blankCount;
        slot.MakeDeleted();
        continue;
      }
      slot.Text = piece;
      // A lone tab is the deleted mark; no rule sees it.
      if (slot.IsDeleted()) continue;

      if (!CheckQuestionMark(slot.Text).Passed) ++record.QuestionMarkCount;
      const ValidationResult validation = ValidateVariation(slot.Text, state_.EditMode);
      bool warning = validation.WarningFlag;
      if (!validation.Valid) {
        ++record.InvalidCount;
        if (validation.NullFlag && feedback_.OffersRepair()) {
          int16_t choice = 0;
          if (!feedback_.RepairVariation(record, pieces, j, choice)) {
            state_.RepairChoice = 5;
            results_.Quit = true;
            return false;
          }
          state_.RepairChoice = choice;
          if (ApplyRepair(record, pieces, j, choice)) {
            --record.InvalidCount;
            state_.FileChanged = true;
            warning = RepairWarning(record, j, choice);
          }
        }
      }

      if (warning) {
        ++record.WarningCount;
        ++results_.WarningsTotal;
      }
      if (slot.IsDeleted()) continue;
      slot.UnusualCapitals = HasUnusualCapitals(slot.Text, state_.LowercaseWords);
      if (slot.UnusualCapitals) ++results_.CapitalsTotal;
    }
    return true;
  }

  // Puts the text the repair left in pieces[j] where the choice says. A choice
  // that does not fit the position (no previous or next variation) leaves the
  // variation as read, still counted invalid.
  static bool ApplyRepair(DistrictRecord& record, std::vector<std::string>& pieces, int32_t j,
                          int16_t choice) {
    const int32_t n = static_cast<int32_t>(pieces.size()) - 1;
    const std::string& piece = pieces[static_cast<size_t>(j)];
    VariationEntry& slot = record.Variations[static_cast<size_t>(j)];
    switch (choice) {
      case 1:
        if (j <= 1) return false;
        record.Variations[static_cast<size_t>(j) - 1].Text = piece;
        slot.MakeDeleted();
        return true;
      case 2:
        if (j >= n) return false;
        // The next pass validates the combined text as variation j + 1.
        pieces[static_cast<size_t>(j) + 1] = piece;
        slot.Text = std::string(DeletedSlotText);
        return true;
      case 3:
        slot.MakeDeleted();
        return true;
      case 4:
        slot.Text = piece;
        return true;
      default:
        return false;
    }
  }

  // The warning that counts after a repair is that of the text the repair put
  // in a live slot: the combined text now in slot j - 1, or the typed
  // replacement. A removed piece, or one passed on to the next variation
  // (validated there), brings no warning here.
  bool RepairWarning(const DistrictRecord& record, int32_t j, int16_t choice) const {
    if (choice == 1) {
      return ValidateVariation(record.Variations[static_cast<size_t>(j) - 1].Text, state_.EditMode)
          .WarningFlag;
    }
    if (choice == 4) {
      return ValidateVariation(record.Variations[static_cast<size_t>(j)].Text, state_.EditMode)
          .WarningFlag;
    }
    return false;
  }

  void FinishDistrict(const DistrictRecord& record, int32_t N, int32_t blankCount) {
    std::string text;
    if (blankCount > 0) {
      text = "There were " + std::to_string(blankCount) + " blank variations in District " +
             record.Name + ".  They have been removed." + std::string(CrLf);
    }
    if (ScanDistrictDuplicates(state_, N, false)) {
      text += "District " + state_.District(N).Name + " has duplicate variations.";
    }
    if (!text.empty()) results_.ResultLines.push_back(ResultLine{N, text});
  }

  EditorState& state_;
  ReadFeedback& feedback_;
  ReadResults& results_;
};

}  // namespace

ReadResults ReadDistrictBytes(EditorState& state, const std::string& bytes,
                              ReadFeedback& feedback) {
  ReadResults results;
  results.Opened = true;
  state.Districts.assign(21, DistrictRecord{});
  state.DistrictCount = 0;
  state.FileChanged = false;
  state.RepairChoice = 0;

  LineReader reader(state, feedback, results);
  for (const std::string& rawLine : SplitLines(bytes)) {
    ++state.DistrictCount;
    if (static_cast<size_t>(state.DistrictCount) >= state.Districts.size()) {
      state.Districts.resize(static_cast<size_t>(state.DistrictCount) + 11);
    }
    if (!reader.ReadLine(std::string(TrimSpaces(rawLine)))) break;
  }
  return results;
}

ReadResults ReadDistrictFile(EditorState& state, ReadFeedback& feedback) {
  const FileReadResult file = ReadFileBytes(state.CurrentFileName);
  if (!file.Ok) {
    ReadResults results;
    results.FailureReason = file.Reason;
    return results;
  }
  try {
    return ReadDistrictBytes(state, file.Bytes, feedback);
  } catch (const std::bad_alloc&) {
    // Records for a file too large for the memory left: none of them stays.
    std::vector<DistrictRecord>().swap(state.Districts);
    state.Districts.resize(21);
    state.DistrictCount = 0;
    ReadResults results;
    results.FailureReason = NoMemoryReason(state.CurrentFileName);
    return results;
  }
}

std::vector<std::string> DistrictFileLines(const EditorState& state) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(state.DistrictCount));
  for (int32_t N = 1; N <= state.DistrictCount; ++N) {
    const DistrictRecord& record = state.District(N);
    std::string line = record.LineText;
    if (!record.IsRetainedLine) {
      const int32_t last = std::min<int32_t>(record.VariationCount,
                                             static_cast<int32_t>(record.Variations.size()) - 1);
      for (int32_t j = 1; j <= last; ++j) {
        const VariationEntry& slot = record.Variations[static_cast<size_t>(j)];
        if (slot.IsDeleted()) continue;
        line += '|';
        line += slot.Text;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

FileWriteResult SaveDistrictFile(const EditorState& state, const std::string& sPath) {
  return WriteFileAtomically(sPath, JoinLinesCrLf(DistrictFileLines(state)));
}

}  // namespace quorvin
