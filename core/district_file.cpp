#include "core/district_file.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/parallel_work.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view RetainedNote =
    " is incomplete but has been retained in the file.  It will not be available for editing.";

// The parts of text between separators, as views of it.
void SplitAt(std::string_view text, char separator, std::vector<std::string_view>& parts) {
  parts.clear();
  // A plain scan: the parts are short, and a library search per part costs
  // more than it saves.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator) continue;
    parts.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  parts.push_back(text.substr(start));
}

// Calls readLine with each line of bytes (ended by CR LF, LF or CR; a last
// line without an end is a line too) until it returns false.
template <typename ReadLine>
void ForEachLine(std::string_view bytes, ReadLine readLine) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (!readLine(bytes.substr(start, end - start))) return;
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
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

// Reads lines into the records of the state, at their end, or into a
// stretch of them when the pieces of a file are read at once, the stretch's
// first line being line firstLine. A piece's reader keeps every message
// waiting, to be shown in line order once every piece is read.
class LineReader {
 public:
  LineReader(EditorState& state, DistrictList::Stretch* stretch, int32_t firstLine,
             ReadFeedback& feedback, ReadResults& results, ReadPass pass)
      : state_(state),
        stretch_(stretch),
        firstLine_(firstLine),
        feedback_(feedback),
        results_(results),
        deferred_(pass == ReadPass::Shared),
        replaying_(deferred_ && feedback.OffersRepair()),
        holdsMessages_(stretch != nullptr) {
    const LargeText& bytes = *state.FileBytes;
    bufferStart_ = bytes.data();
    bufferEnd_ = bytes.data() + bytes.size();
  }

  // False when the user chose Quit.
  bool ReadLine(std::string_view line) {
    const int32_t N = rereadLine_ != 0 ? rereadLine_ : firstLine_ + LinesRead();
    DistrictRecord record;

    if (line.empty()) {
      record.IsRetainedLine = true;
      Store(std::move(record));
      return true;
    }
    if (line[0] == '#') {
      MakeRetained(record, line);
      if (UpperCase(line.substr(0, 4)) == "#QV_") {
        results_.CategoryLines.emplace_back(line);
        categoryLineNumbers_.push_back(N);
      }
      Store(std::move(record));
      return true;
    }

    SplitOffFields(line);
    if (fieldsPiece_.empty()) return ReadLineWithoutFields(record, N, line);

    SplitAt(fieldsPiece_, '+', fields_);
    if (fields_.size() < 9 || fields_.size() > 13 || !FillFields(record)) {
      Show(N,
           "Line " + std::to_string(N) + std::string(RetainedNote) + std::string(CrLf) +
               std::string(line),
           MessageIcon::Exclamation, true);
      MakeRetained(record, line);
      Store(std::move(record));
      return true;
    }
    record.LineText = TextOf(fieldsPiece_);
    CheckQuarters(record, N);

    int32_t blankCount = 0;
    const bool goOn = ReadVariations(record, blankCount);
    // A read stopped by Quit keeps the record it stopped in, as far as it got.
    Store(std::move(record));
    if (!goOn) return false;
    FinishDistrict(N, blankCount, line);
    return true;
  }

 private:
  // The record of the line being read: the next line's, or in place of
  // the one read again for its repairs.
  void Store(DistrictRecord record) {
    if (rereadLine_ != 0) {
      *state_.EditDistrict(rereadLine_) = std::move(record);
    } else {
      if (stretch_ == nullptr) {
        state_.Districts.Append(std::move(record));
      } else if (!stretch_->Append(std::move(record))) {
        overrun_ = true;
      }
    }
  }

  int32_t LinesRead() const {
    return stretch_ != nullptr ? stretch_->Count() : state_.Districts.Count();
  }
  // The record of the line read last.
  DistrictRecord* LastRecord() {
    return stretch_ != nullptr ? stretch_->Last() : state_.EditDistrict(state_.DistrictCount());
  }

  // What was read stays in the file's buffer; a text the repair made is copied.
  StoredText TextOf(std::string_view text) const {
    if (text.data() >= bufferStart_ && text.data() + text.size() <= bufferEnd_) {
      return StoredText::Borrowed(text);
    }
    return StoredText(text);
  }

  void MakeRetained(DistrictRecord& record, std::string_view line) const {
    record = DistrictRecord{};
    record.IsRetainedLine = true;
    record.Name = TextOf(line);
    record.LineText = TextOf(line);
  }

  // Fills the district fields from fields_; false when a number field cannot
  // be converted.
  bool FillFields(DistrictRecord& record) const {
    if (!ToInt16(fields_[3], record.Founded) || !ToInt16(fields_[4], record.QtrF) ||
        !ToInt16(fields_[5], record.Abolished) || !ToInt16(fields_[6], record.QtrA)) {
      return false;
    }
    record.Name = TextOf(TrimSpaces(fields_[0]));
    record.County = TextOf(TrimSpaces(fields_[1]));
    record.Field2 = TextOf(fields_[2]);
    if (fields_.size() > 7) {
      // Fields 8 onwards stand together in the line, "+" between them.
      const std::string_view last = fields_.back();
      record.Volumes.Assign(TextOf(std::string_view(
          fields_[7].data(), static_cast<size_t>(last.data() + last.size() - fields_[7].data()))));
    }
    return true;
  }

  // A message waits for its turn when prompts may come between the lines.
  void Show(int32_t N, std::string text, MessageIcon icon, bool retains = false) {
    ReadMessage message{N, std::move(text), icon, retains};
    if ((replaying_ || holdsMessages_) && rereadLine_ == 0) {
      waitingMessages_.push_back(std::move(message));
    } else {
      feedback_.ShowReadMessage(message);
    }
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
  bool ReadLineWithoutFields(DistrictRecord& record, int32_t N, std::string_view line) {
    Show(N,
         "Entry found with no variations at line " + std::to_string(N) + std::string(CrLf) +
             std::string(line),
         MessageIcon::Exclamation);
    SplitAt(line, '+', fields_);
    if (fields_.size() < 9 || fields_.size() > 11 || !FillFields(record)) {
      Show(N, "The line" + std::string(RetainedNote), MessageIcon::Exclamation, true);
      MakeRetained(record, line);
      Store(std::move(record));
      return true;
    }
    Show(N, "The line will be available for editing.", MessageIcon::Information);
    record.LineText = TextOf(line);
    record.IsRetainedLine = false;
    Store(std::move(record));
    FinishDistrict(N, 0, line);
    return true;
  }

  // Piece 0 of the line (its fields) and the rest, from the first "|" on.
  // The variations are read from the rest piece by piece: a line of millions
  // of pieces needs no list of them.
  void SplitOffFields(std::string_view line) {
    const size_t bar = line.find('|');
    fieldsPiece_ = line.substr(0, bar);
    variationPieces_ = bar == std::string_view::npos ? std::string_view() : line.substr(bar);
  }

  bool ReadVariations(DistrictRecord& record, int32_t& blankCount) {
    const int32_t n =
        static_cast<int32_t>(std::count(variationPieces_.begin(), variationPieces_.end(), '|'));
    // Blank pieces take no entry; on a long line they are counted out, so
    // that a line of blank pieces reserves nothing.
    record.Variations.Reserve(n <= 4096 ? n : PiecesWithText(variationPieces_));
    repairedPieces_.clear();
    carriedPiece_.reset();
    // Each piece begins after its "|"; next is where piece j + 1 begins.
    size_t next = 1;
    std::string_view previous;  // piece j - 1, as validated
    for (int32_t j = 1; j <= n; ++j) {
      std::string_view piece = NextPiece(next);
      if (carriedPiece_) {
        piece = *carriedPiece_;
        carriedPiece_.reset();
      }
      const std::string_view current = piece;
      const std::string_view before = previous;  // piece j - 1
      previous = current;
      if (TrimSpaces(current).empty()) {
        ++blankCount;
        record.Variations.AppendDeleted();
        continue;
      }
      // A lone tab reads as the deleted mark and would vanish at the next save
      // without a word; it is reported and removed as a blank variation is.
      if (current == DeletedSlotText) {
        ++blankCount;
        record.Variations.AppendDeleted();
        continue;
      }
      VariationEntry entry;
      entry.Text = TextOf(current);
      record.Variations.Append(std::move(entry));
      // Without a repair to offer, nothing here depends on the user: the
      // rules run later for all districts at once (AnalyseDistricts).
      if (deferred_) continue;

      // Stays good through the repair: only an append moves entries.
      VariationEntry& slot = *record.Variations.Find(j);
      if (!CheckQuestionMark(current).Passed) ++record.QuestionMarkCount;
      const ValidationResult validation = ValidateVariation(current, state_.EditMode);
      slot.IsInvalid = !validation.Valid;
      slot.HasWarning = validation.WarningFlag;
      bool warning = validation.WarningFlag;
      if (!validation.Valid) {
        ++record.InvalidCount;
        if (validation.NullFlag && feedback_.OffersRepair()) {
          const std::string_view following = j < n ? PeekPiece(next) : std::string_view();
          const RepairJoins joins = JoinsForNullVariation(before, current, following, j, n);
          // The dialogue sees the line's count: the slots not reached stand
          // as deleted ones meanwhile, which cost nothing.
          record.Variations.AppendDeleted(n - j);
          const RepairAnswer answer = feedback_.RepairVariation(record, joins, j);
          record.Variations.Truncate(j);
          state_.RepairChoice = answer.Choice;
          if (answer.Choice == RepairQuit) {
            results_.Quit = true;
            // The slots not reached stay in the count, empty.
            while (record.VariationCount() < n) record.Variations.Append(VariationEntry{});
            return false;
          }
          if (ApplyRepair(record, j, n, answer, joins)) {
            --record.InvalidCount;
            state_.FileChanged = true;
            warning = RepairWarning(record, j, answer.Choice);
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

  // The pieces of rest ("|" before each) that are neither blank nor a lone tab.
  static int32_t PiecesWithText(std::string_view rest) {
    int32_t withText = 0;
    size_t length = 0;
    bool blank = true;
    bool loneTab = false;
    for (size_t i = 1; i <= rest.size(); ++i) {
      if (i == rest.size() || rest[i] == '|') {
        if (!blank && !loneTab) ++withText;
        length = 0;
        blank = true;
        loneTab = false;
        continue;
      }
      ++length;
      if (rest[i] != ' ') blank = false;
      loneTab = length == 1 && rest[i] == '\t';
    }
    return withText;
  }

  // The piece that begins at next, and next moved past its "|".
  std::string_view NextPiece(size_t& next) const {
    const std::string_view piece = PeekPiece(next);
    next += piece.size() + 1;
    return piece;
  }
  std::string_view PeekPiece(size_t next) const {
    // A plain scan: the pieces are short, and a library search per piece
    // costs more than it saves.
    size_t end = next;
    while (end < variationPieces_.size() && variationPieces_[end] != '|') ++end;
    return next < end ? variationPieces_.substr(next, end - next) : std::string_view();
  }

  // Puts the text of the choice where it belongs. A choice that does not fit
  // the position (no previous or next variation, or no valid replacement)
  // leaves the variation as read, still counted invalid.
  // The line has n variations; the record holds them up to j.
  bool ApplyRepair(DistrictRecord& record, int32_t j, int32_t n, const RepairAnswer& answer,
                   const RepairJoins& joins) {
    VariationEntry& slot = *record.Variations.Find(j);
    switch (answer.Choice) {
      case RepairCombinePrevious: {
        if (j <= 1) return false;
        VariationEntry& previous = *record.Variations.Find(j - 1);
        previous.Text = joins.CombinePrevious;
        RefreshSlotFacts(previous, state_.LowercaseWords);
        slot.MakeDeleted();
        return true;
      }
      case RepairCombineNext:
        if (j >= n) return false;
        // The next pass validates the combined text as variation j + 1.
        repairedPieces_.push_back(joins.CombineNext);
        carriedPiece_ = repairedPieces_.back();
        slot.MakeDeleted();
        return true;
      case RepairRemove:
        slot.MakeDeleted();
        return true;
      case RepairType:
        if (!IsValidReplacement(answer.TypedText)) return false;
        slot.Text = answer.TypedText;
        slot.IsInvalid = false;
        slot.HasWarning = ValidateVariation(slot.Text, state_.EditMode).WarningFlag;
        return true;
      default:
        return false;
    }
  }

  // The warning that counts after a repair is that of the text the repair put
  // in a live slot: the combined text now in slot j - 1, or the typed
  // replacement. A removed piece, or one passed on to the next variation
  // (validated there), brings no warning here.
  static bool RepairWarning(const DistrictRecord& record, int32_t j, RepairChoices choice) {
    if (choice == RepairCombinePrevious) return record.Variations[j - 1].HasWarning;
    if (choice == RepairType) return record.Variations[j].HasWarning;
    return false;
  }

  void FinishDistrict(int32_t N, int32_t blankCount, std::string_view line) {
    if (deferred_) {
      // The line's record is the last one read; its rules and scan run now,
      // while its bytes are at hand.
      pending_.push_back(PendingDistrict{N, blankCount, line});
      if (DistrictRecord* record = LastRecord()) AnalyseDistrict(pending_.back(), *record);
      return;
    }
    const bool hasPairs = ScanDistrictDuplicates(state_, N, false);
    std::string text = ResultText(state_.District(N), blankCount, hasPairs);
    if (!text.empty()) results_.ResultLines.push_back(ResultLine{N, std::move(text)});
  }

  // A district line read while the rules wait, with what its line showed.
  struct PendingDistrict {
    int32_t N = 0;
    int32_t BlankCount = 0;
    std::string_view Line;  // trimmed, for a read again
    int32_t Capitals = 0;
    int32_t Warnings = 0;
    bool HasPairs = false;
    std::string Text;  // the result line's text, or empty for none
    // A null variation that the user is asked about: the line is read again
    // in its turn, with the dialogue.
    bool NeedsRepair = false;
  };

  // The rules on one district's slots, as ReadVariations runs them when no
  // repair is offered, then its duplicate scan.
  void AnalyseDistrict(PendingDistrict& pending, DistrictRecord& record) {
    for (VariationEntry& slot : record.Variations) {
      if (slot.IsDeleted()) continue;
      const std::string_view text = slot.Text;
      if (!CheckQuestionMark(text).Passed) ++record.QuestionMarkCount;
      const ValidationResult validation = ValidateVariation(text, state_.EditMode);
      slot.IsInvalid = !validation.Valid;
      slot.HasWarning = validation.WarningFlag;
      if (!validation.Valid) ++record.InvalidCount;
      if (validation.WarningFlag) ++record.WarningCount;
      if (validation.NullFlag && replaying_) {
        pending.NeedsRepair = true;
        return;
      }
      slot.UnusualCapitals = HasUnusualCapitals(text, state_.LowercaseWords);
      if (slot.UnusualCapitals) ++pending.Capitals;
    }
    pending.HasPairs = ScanRecordDuplicates(record, nullptr);
    pending.Warnings = record.WarningCount;
    pending.Text = ResultText(record, pending.BlankCount, pending.HasPairs);
  }

  // What the results say of a district line read: its blank variations
  // removed and whether it has a pair.
  static std::string ResultText(const DistrictRecord& record, int32_t blankCount, bool hasPairs) {
    std::string text;
    if (blankCount > 0) {
      text = "There were " + std::to_string(blankCount) + " blank variations in District " +
             record.Name + ".  They have been removed." + std::string(CrLf);
    }
    if (hasPairs) text += "District " + record.Name + " has duplicate variations.";
    return text;
  }

 public:
  // Whether every line read found its place.
  bool AllPlaced() const { return !overrun_ && (stretch_ == nullptr || stretch_->Filled()); }

  // Takes over what a part's reader found, the parts taken in line order.
  void TakePart(LineReader& part) {
    if (!part.pending_.empty()) pendingParts_.push_back(std::move(part.pending_));
    waitingMessages_.insert(waitingMessages_.end(),
                            std::make_move_iterator(part.waitingMessages_.begin()),
                            std::make_move_iterator(part.waitingMessages_.end()));
    std::vector<ReadMessage>().swap(part.waitingMessages_);
    categoryLineNumbers_.insert(categoryLineNumbers_.end(), part.categoryLineNumbers_.begin(),
                                part.categoryLineNumbers_.end());
  }

  // With the rules and scans of the districts read (each as its line was),
  // asks the questions, shows the messages and makes the result lines in
  // line order, as a read with the rules line by line would have.
  void AnalyseDistricts() {
    if (!pending_.empty()) pendingParts_.push_back(std::move(pending_));
    if (pendingParts_.empty()) return;
    size_t shown = 0;
    const auto showMessagesUpTo = [&](int32_t lastLine) {
      for (; shown < waitingMessages_.size() && waitingMessages_[shown].LineNumber <= lastLine;
           ++shown) {
        ShowWaiting(waitingMessages_[shown]);
      }
    };
    int32_t lastFinished = 0;  // the district line finished last
    for (std::vector<PendingDistrict>& part : pendingParts_) {
      for (PendingDistrict& pending : part) {
        if (pending.NeedsRepair) {
          // The line is read again as a read line by line reads it, with its
          // messages, the dialogue and the rules and scan after the repair.
          showMessagesUpTo(pending.N - 1);
          while (shown < waitingMessages_.size() &&
                 waitingMessages_[shown].LineNumber == pending.N) {
            ++shown;
          }
          deferred_ = false;
          rereadLine_ = pending.N;
          const bool goOn = ReadLine(pending.Line);
          rereadLine_ = 0;
          deferred_ = true;
          if (!goOn) {
            StopAt(pending.N, lastFinished);
            return;
          }
          lastFinished = pending.N;
          continue;
        }
        results_.WarningsTotal += pending.Warnings;
        results_.CapitalsTotal += pending.Capitals;
        if (!pending.Text.empty()) {
          results_.ResultLines.push_back(ResultLine{pending.N, std::move(pending.Text)});
        }
        lastFinished = pending.N;
      }
    }
    showMessagesUpTo(state_.DistrictCount());
    waitingMessages_.clear();
    pendingParts_.clear();
    // The pairs list holds the last scan's pairs, as after a read line by line.
    ScanDistrictDuplicates(state_, lastFinished, false);
  }

  // Shows the messages still waiting; for a read with no district line.
  void ShowWaitingMessages() {
    for (ReadMessage& message : waitingMessages_) ShowWaiting(message);
    waitingMessages_.clear();
  }

 private:
  // Shows a message that waited, then lets its text go: the feedback keeps
  // its own copy, and a file of many incomplete lines would hold two.
  void ShowWaiting(ReadMessage& message) {
    feedback_.ShowReadMessage(message);
    std::string().swap(message.Text);
  }

  // Quit in the dialogue for line N, after district line lastFinished (0 for
  // none): what a read line by line would not have reached goes.
  void StopAt(int32_t N, int32_t lastFinished) {
    state_.Districts.Truncate(N);
    size_t categories = 0;
    while (categories < categoryLineNumbers_.size() && categoryLineNumbers_[categories] < N) {
      ++categories;
    }
    results_.CategoryLines.resize(categories);
    // The pairs list holds the scan of the last district finished.
    if (lastFinished > 0) ScanDistrictDuplicates(state_, lastFinished, false);
    pendingParts_.clear();
    waitingMessages_.clear();
  }

 private:
  EditorState& state_;
  DistrictList::Stretch* stretch_;
  const int32_t firstLine_;
  ReadFeedback& feedback_;
  ReadResults& results_;
  // The rules wait and run for all districts at once; off while a line is
  // read again for its repairs.
  bool deferred_;
  // Repairs are offered with the rules waiting: the dialogues come after,
  // in line order, and the messages wait to be shown in order with them.
  const bool replaying_;
  // A part's reader shows nothing itself.
  const bool holdsMessages_;
  // A line found no room in the stretch: the lines were not counted as read.
  bool overrun_ = false;
  int32_t rereadLine_ = 0;  // the line read again, or 0
  std::vector<ReadMessage> waitingMessages_;
  std::vector<int32_t> categoryLineNumbers_;
  std::vector<PendingDistrict> pending_;
  // The districts of every piece, the pieces in line order.
  std::vector<std::vector<PendingDistrict>> pendingParts_;
  const char* bufferStart_ = nullptr;
  const char* bufferEnd_ = nullptr;
  // The line being read: its fields, and its variations from the first "|".
  std::string_view fieldsPiece_;
  std::string_view variationPieces_;
  // Reused from line to line.
  std::vector<std::string_view> fields_;
  // Texts that repairs of this line made, for the pieces that refer to them.
  std::deque<std::string> repairedPieces_;
  // What Combine Next left to be read as the next piece.
  std::optional<std::string_view> carriedPiece_;
};

}  // namespace

namespace {

// The file cut into about parts pieces of whole lines, each piece ending just
// after a line feed (or at the end), so that a CR LF never straddles two.
std::vector<std::string_view> PiecesOfLines(std::string_view all, size_t parts) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t k = 1; k <= parts && start < all.size(); ++k) {
    size_t end = all.size();
    if (k < parts) {
      const size_t feed = all.find('\n', std::max(start, all.size() * k / parts));
      if (feed != std::string_view::npos) end = feed + 1;
    }
    pieces.push_back(all.substr(start, end - start));
    start = end;
  }
  return pieces;
}

// How many lines a piece holds and how many of them are not blank.
struct LineCounts {
  int32_t Lines = 0;
  int32_t NonBlank = 0;
};

LineCounts CountLines(std::string_view bytes) {
  LineCounts counts;
  ForEachLine(bytes, [&](std::string_view line) {
    ++counts.Lines;
    if (!TrimSpaces(line).empty()) ++counts.NonBlank;
    return true;
  });
  return counts;
}

// Reads the district file in bytes, which the state keeps.
ReadResults ReadDistrictText(EditorState& state, LargeText bytes, ReadFeedback& feedback,
                             ReadPass pass, size_t pieceBytes) {
  ReadResults results;
  results.Opened = true;
  // The records go before the bytes they point into.
  state.Districts.Clear();
  state.FileBytes = std::make_shared<const LargeText>(std::move(bytes));
  state.FileChanged = false;
  state.RepairChoice = RepairNone;

  const std::string_view all(*state.FileBytes);
  const auto readAsOnePiece = [&] {
    LineReader reader(state, nullptr, 1, feedback, results, pass);
    const LineCounts counts = CountLines(all);
    state.Districts.Reserve(counts.Lines, counts.NonBlank);
    ForEachLine(all, [&](std::string_view line) { return reader.ReadLine(TrimSpaces(line)); });
    reader.AnalyseDistricts();
    reader.ShowWaitingMessages();
  };
  if (pass == ReadPass::LineByLine) {
    readAsOnePiece();
    return results;
  }
  // The lines are read in pieces of the file at once, each into its own
  // stretch of the records: a read with the rules waiting asks nothing, so
  // no piece depends on another.
  // More pieces than cores, so that the cores share the work evenly.
  constexpr size_t MostPieces = 256;
  const std::vector<std::string_view> pieces = PiecesOfLines(
      all, std::clamp<size_t>(all.size() / std::max<size_t>(1, pieceBytes), 1, MostPieces));
  std::vector<LineCounts> counts(pieces.size());
  ForEachPart(pieces.size(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) counts[k] = CountLines(pieces[k]);
  });
  LineCounts total;
  for (const LineCounts& piece : counts) {
    total.Lines += piece.Lines;
    total.NonBlank += piece.NonBlank;
  }
  state.Districts.Prepare(total.Lines, total.NonBlank);

  std::vector<DistrictList::Stretch> stretches;
  std::vector<ReadResults> pieceResults(pieces.size());
  std::vector<std::unique_ptr<LineReader>> readers;
  size_t firstLine = 0;
  size_t firstRecord = 0;
  stretches.reserve(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    const auto lines = static_cast<size_t>(counts[k].Lines);
    const auto records = static_cast<size_t>(counts[k].NonBlank);
    stretches.push_back(state.Districts.StretchOf(firstLine, lines, firstRecord, records));
    readers.push_back(std::make_unique<LineReader>(state, &stretches.back(),
                                                   static_cast<int32_t>(firstLine) + 1, feedback,
                                                   pieceResults[k], pass));
    firstLine += lines;
    firstRecord += records;
  }
  // Each core takes the next piece not yet taken, so that a core slowed
  // by other work on the machine holds up no share of the file.
  std::atomic<size_t> nextPiece{0};
  ForEachPart(pieces.size(), 1, [&](size_t, size_t, size_t) {
    for (size_t k = nextPiece++; k < pieces.size(); k = nextPiece++) {
      ForEachLine(pieces[k],
                  [&](std::string_view line) { return readers[k]->ReadLine(TrimSpaces(line)); });
    }
  });
  // A line that did not find the place counted for it would be lost: the
  // file is read again line by line.
  for (const auto& pieceReader : readers) {
    if (!pieceReader->AllPlaced()) {
      readers.clear();
      state.Districts.Clear();
      results = ReadResults{};
      results.Opened = true;
      readAsOnePiece();
      return results;
    }
  }
  LineReader reader(state, nullptr, 1, feedback, results, pass);
  for (size_t k = 0; k < pieces.size(); ++k) {
    reader.TakePart(*readers[k]);
    for (std::string& line : pieceResults[k].CategoryLines) {
      results.CategoryLines.push_back(std::move(line));
    }
  }
  reader.AnalyseDistricts();
  reader.ShowWaitingMessages();
  return results;
}

}  // namespace

ReadResults ReadDistrictBytes(EditorState& state, std::string_view bytes, ReadFeedback& feedback,
                              ReadPass pass, size_t pieceBytes) {
  return ReadDistrictText(state, LargeText(bytes), feedback, pass, pieceBytes);
}

ReadResults ReadDistrictFile(EditorState& state, ReadFeedback& feedback) {
  LargeFileReadResult file = ReadLargeFileBytes(state.CurrentFileName);
  if (!file.Ok) {
    ReadResults results;
    results.FailureReason = file.Reason;
    return results;
  }
  try {
    return ReadDistrictText(state, std::move(file.Bytes), feedback, ReadPass::Shared,
                            DefaultPieceBytes);
  } catch (const std::bad_alloc&) {
    // Records for a file too large for the memory left: none of them stays.
    state.Districts.Clear();
    state.FileBytes.reset();
    ReadResults results;
    results.FailureReason = NoMemoryReason(state.CurrentFileName);
    return results;
  }
}

namespace {

// The reader trims every line and drops an empty or lone-tab last piece, so
// spaces at a line's end (a last variation's, or the field text's once no
// variation is left) would not come back, and a last variation they leave
// empty or a lone tab would vanish. The writer leaves them out itself, so the
// next save writes what this one did. The line is out from lineStart on, its
// variations from fieldsEnd on.
void KeepLineEndReadable(std::string& out, size_t lineStart, size_t fieldsEnd) {
  for (;;) {
    const size_t last = out.find_last_not_of(' ');
    out.resize(last == std::string::npos || last < lineStart ? lineStart : last + 1);
    const size_t bar = out.rfind('|');
    if (bar == std::string::npos || bar < fieldsEnd) return;
    const std::string_view lastPiece = std::string_view(out).substr(bar + 1);
    if (!lastPiece.empty() && lastPiece != DeletedSlotText) return;
    out.resize(bar);
  }
}

// The line Save writes for record N.
void AppendFileLine(const DistrictRecord& record, std::string& out) {
  const size_t lineStart = out.size();
  out += record.LineText;
  if (record.IsRetainedLine) return;
  const size_t fieldsEnd = out.size();
  for (const VariationEntry& slot : record.Variations) {
    if (slot.IsDeleted()) continue;
    out += '|';
    out += slot.Text;
  }
  KeepLineEndReadable(out, lineStart, fieldsEnd);
}

}  // namespace

std::vector<std::string> DistrictFileLines(const EditorState& state) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(state.DistrictCount()));
  for (int32_t N = 1; N <= state.DistrictCount(); ++N) {
    std::string line;
    AppendFileLine(state.District(N), line);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string DistrictFileBytes(const EditorState& state) {
  std::string bytes;
  bytes.reserve(state.FileBytes ? state.FileBytes->size() + 2 * state.DistrictCount() : 0);
  for (int32_t N = 1; N <= state.DistrictCount(); ++N) {
    AppendFileLine(state.District(N), bytes);
    bytes += CrLf;
  }
  return bytes;
}

FileWriteResult SaveDistrictFile(const EditorState& state, const std::string& sPath) {
  return WriteFileAtomically(sPath, DistrictFileBytes(state));
}

}  // namespace quorvin
