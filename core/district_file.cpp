#include "core/district_file.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "core/district_analysis.h"
#include "core/district_line.h"
#include "core/duplicates.h"
#include "core/fast/byte_scan.h"
#include "core/null_repairs.h"
#include "core/parallel_work.h"
#include "core/process_memory.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

constexpr std::string_view CrLf = "\r\n";

// Calls readLine with each line of bytes (ended by CR LF, LF or CR; a last
// line without an end is a line too) until it returns false.
template <typename ReadLine>
void ForEachLine(std::string_view bytes, ReadLine readLine) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = FindEitherByte(bytes, start, '\r', '\n');
    if (!readLine(bytes.substr(start, end - start))) return;
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
}

// What parsing and analysing some lines leaves for the driver, in line order.
struct LinesRead {
  struct District {
    int32_t N = 0;
    std::string_view Line;  // trimmed, for its variations read again with repairs
    DistrictFindings Findings;
  };
  struct Category {
    int32_t N = 0;
    std::string Text;
  };
  std::vector<District> Districts;
  // Whether Districts holds every district line read. A read that asks
  // nothing needs of a line no more than its result line and the counts
  // below: then only the lines with a result line are kept, so that the
  // list's pages are not filled with the many that have none.
  bool KeepsEveryDistrict = true;
  int32_t LastDistrict = 0;  // the last district line read, 0 for none
  // Of the districts as first read: those with a result line, their
  // warnings and their slots with unusual capitals.
  size_t WithText = 0;
  int32_t Warnings = 0;
  int32_t Capitals = 0;
  std::vector<ReadMessage> Messages;
  std::vector<Category> Categories;
};

// Where a piece of the read keeps the core forms it finds: piece Piece of
// Cores, or nowhere.
struct CoreRoom {
  ReadCoreForms* Cores = nullptr;
  size_t Piece = 0;
};

// Parses line N (trimmed) into the next place of its stretch and analyses
// it; asking tells whether a null variation is left for the user.
void ReadLineInto(std::string_view line, int32_t N, DistrictList::Stretch& stretch,
                  const std::vector<std::string>& LowercaseWords, bool asking, LinesRead& found,
                  const CoreRoom& room = {}) {
  ParsedLine parsed = ParseLine(line, N);
  for (ReadMessage& message : parsed.Messages) found.Messages.push_back(std::move(message));
  if (parsed.IsCategory) found.Categories.push_back({N, std::string(line)});
  if (parsed.IsDistrict) {
    uint32_t* corePlaces =
        room.Cores != nullptr ? room.Cores->RoomOf(room.Piece, N, parsed.Record) : nullptr;
    DistrictFindings findings =
        AnalyseDistrict(parsed.Record, parsed.BlankCount, LowercaseWords, asking, corePlaces);
    found.WithText += findings.Text.empty() ? 0 : 1;
    found.Warnings += findings.Warnings;
    found.Capitals += findings.Capitals;
    found.LastDistrict = N;
    if (found.KeepsEveryDistrict || !findings.Text.empty() || findings.NeedsRepair) {
      found.Districts.push_back({N, line, std::move(findings)});
    }
  }
  // Each stretch is counted beforehand on the same lines (CountLines), a
  // place for each line and a record for each line that is not blank, so
  // every line finds its place.
  stretch.Append(std::move(parsed.Record));
}

// Takes the lines read in line order, as the user meets them: shows each
// line's messages, asks about its null variations, and gathers the results.
class ReadDriver {
 public:
  ReadDriver(DistrictDocument& state, ReadFeedback& feedback, ReadResults& results)
      : state_(state), feedback_(feedback), results_(results) {}

  // Room for this many result lines in all.
  void Reserve(size_t resultLines) { results_.ResultLines.reserve(resultLines); }

  // The lines after those taken so far; false once the user chose Quit.
  bool Take(LinesRead& lines) {
    size_t shown = 0;
    size_t categories = 0;
    // The messages of the lines up to N, the category lines before it.
    const auto reach = [&](int32_t N) {
      for (; shown < lines.Messages.size() && lines.Messages[shown].LineNumber <= N; ++shown) {
        feedback_.ShowReadMessage(lines.Messages[shown]);
        // The feedback keeps its own copy: a file of many incomplete lines
        // would hold two.
        std::string().swap(lines.Messages[shown].Text);
      }
      for (; categories < lines.Categories.size() && lines.Categories[categories].N < N;
           ++categories) {
        results_.CategoryLines.push_back(std::move(lines.Categories[categories].Text));
      }
    };
    for (LinesRead::District& district : lines.Districts) {
      reach(district.N);
      if (district.Findings.NeedsRepair && !ReadWithRepairs(district)) {
        // A read stopped by Quit keeps the record it stopped in, as far as
        // it got, and nothing after it.
        state_.Districts.Truncate(district.N);
        return false;
      }
      results_.WarningsTotal += district.Findings.Warnings;
      results_.CapitalsTotal += district.Findings.Capitals;
      if (!district.Findings.Text.empty()) {
        results_.ResultLines.push_back(ResultLine{district.N, std::move(district.Findings.Text)});
      }
      lastFinished_ = district.N;
    }
    reach(std::numeric_limits<int32_t>::max());
    return true;
  }

  // Every piece's lines at once, for a read that does not ask: no line is
  // read again, so each piece's result lines go straight to their places
  // (the count of those of the pieces before it) on the cores, and each
  // piece is given back by the thread that took it. The messages and the
  // category lines, few, are taken in line order on this thread first.
  void TakeAll(std::vector<LinesRead>& found) {
    for (LinesRead& lines : found) {
      LinesRead notes;
      notes.Messages.swap(lines.Messages);
      notes.Categories.swap(lines.Categories);
      Take(notes);
    }
    const size_t pieces = found.size();
    std::vector<size_t> firstPlace(pieces + 1, 0);
    for (size_t k = 0; k < pieces; ++k) {
      firstPlace[k + 1] = firstPlace[k] + found[k].WithText;
      results_.WarningsTotal += found[k].Warnings;
      results_.CapitalsTotal += found[k].Capitals;
      if (found[k].LastDistrict > 0) lastFinished_ = found[k].LastDistrict;
    }
    std::vector<ResultLine>& resultLines = results_.ResultLines;
    resultLines.resize(resultLines.size() + firstPlace[pieces]);
    ResultLine* const first = resultLines.data() + (resultLines.size() - firstPlace[pieces]);
    // The pieces taken by the threads as they come free; an empty file has
    // none.
    ForEachPieceTaken(pieces, 1, [&](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        ResultLine* place = first + firstPlace[k];
        for (LinesRead::District& district : found[k].Districts) {
          if (district.Findings.Text.empty()) continue;
          place->LineNumber = district.N;
          place->Text = std::move(district.Findings.Text);
          ++place;
        }
        found[k] = LinesRead{};
      }
    });
  }

  // After the last lines taken: the pairs list holds the pairs of the last
  // district line finished, as after a scan of each in turn.
  void Finish() {
    if (lastFinished_ > 0) ScanDistrictDuplicates(state_, lastFinished_, false);
  }

 private:
  // The line's variations read again in order, the user asked about each
  // null one; false on Quit.
  bool ReadWithRepairs(LinesRead::District& district) {
    DistrictRecord& record = *state_.EditDistrict(district.N);
    const RepairedVariations read =
        ReadVariationsWithRepairs(record, district.Line, state_, feedback_);
    if (read.Quit) {
      results_.Quit = true;
      results_.WarningsTotal += record.WarningCount;
      results_.CapitalsTotal += read.Capitals;
      return false;
    }
    district.Findings = ScanDistrictLine(record, read.BlankCount, read.Capitals);
    return true;
  }

  DistrictDocument& state_;
  ReadFeedback& feedback_;
  ReadResults& results_;
  int32_t lastFinished_ = 0;  // the district line finished last, 0 for none
};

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

// Runs work(k) for each piece k among the cores. Each core takes the next
// piece not yet taken, so that a core slowed by other work on the machine
// holds up no share of the file.
template <typename Work>
void ForEachPiece(size_t pieces, const Work& work) {
  std::atomic<size_t> nextPiece{0};
  ForEachPart(pieces, 1, [&](size_t, size_t, size_t) {
    for (size_t k = nextPiece++; k < pieces; k = nextPiece++) work(k);
  });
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

// Each line parsed and analysed in its turn, then taken by the driver.
void ReadLineByLine(DistrictDocument& state, std::string_view all, bool asking,
                    ReadDriver& driver) {
  const LineCounts counts = CountLines(all);
  state.Districts.Prepare(counts.Lines, counts.NonBlank);
  DistrictList::Stretch stretch = state.Districts.StretchOf(0, static_cast<size_t>(counts.Lines), 0,
                                                            static_cast<size_t>(counts.NonBlank));
  int32_t N = 0;
  ForEachLine(all, [&](std::string_view line) {
    LinesRead lines;
    ReadLineInto(TrimSpaces(line), ++N, stretch, state.LowercaseWords, asking, lines);
    return driver.Take(lines);
  });
}

// The pieces of the file parsed and analysed at once among the cores, each
// into its own stretch of the records (nothing there asks, so no piece
// depends on another), then taken by the driver in line order.
void ReadInPieces(DistrictDocument& state, std::string_view all, bool asking, size_t pieceBytes,
                  ReadDriver& driver, ReadCoreForms* cores) {
  // More pieces than cores, so that the cores share the work evenly.
  constexpr size_t MostPieces = 256;
  const std::vector<std::string_view> pieces = PiecesOfLines(
      all, std::clamp<size_t>(all.size() / std::max<size_t>(1, pieceBytes), 1, MostPieces));
  std::vector<LineCounts> counts(pieces.size());
  ForEachPiece(pieces.size(), [&](size_t k) { counts[k] = CountLines(pieces[k]); });
  LineCounts total;
  for (const LineCounts& piece : counts) {
    total.Lines += piece.Lines;
    total.NonBlank += piece.NonBlank;
  }
  state.Districts.Prepare(total.Lines, total.NonBlank);

  std::vector<DistrictList::Stretch> stretches;
  std::vector<int32_t> firstLines;
  stretches.reserve(pieces.size());
  size_t firstLine = 0;
  size_t firstRecord = 0;
  for (const LineCounts& piece : counts) {
    const auto lines = static_cast<size_t>(piece.Lines);
    const auto records = static_cast<size_t>(piece.NonBlank);
    stretches.push_back(state.Districts.StretchOf(firstLine, lines, firstRecord, records));
    firstLines.push_back(static_cast<int32_t>(firstLine) + 1);
    firstLine += lines;
    firstRecord += records;
  }
  // A read that asks may read a line again with repairs: its cores are
  // found again by the check.
  if (asking) cores = nullptr;
  if (cores != nullptr) cores->Prepare(firstLines, static_cast<int32_t>(firstLine) + 1);
  std::vector<LinesRead> found(pieces.size());
  ForEachPiece(pieces.size(), [&](size_t k) {
    int32_t N = firstLines[k];
    const CoreRoom room{cores, k};
    // Taken all at once (TakeAll) when nothing is asked.
    found[k].KeepsEveryDistrict = asking;
    // Every district line of the piece is among its lines that are not
    // blank: room for them all at once, rather than copies at each doubling.
    // At least a block the allocator maps apart, so that it goes back to
    // the system once the driver has taken the piece, before the check.
    found[k].Districts.reserve(std::max(static_cast<size_t>(counts[k].NonBlank),
                                        MappedApartBytes / sizeof(LinesRead::District) + 1));
    ForEachLine(pieces[k], [&](std::string_view line) {
      ReadLineInto(TrimSpaces(line), N++, stretches[k], state.LowercaseWords, asking, found[k],
                   room);
      return true;
    });
  });
  if (!asking) {
    driver.TakeAll(found);
    return;
  }
  // Room for every result line of the pieces; a district a repair reads
  // again may have one it did not have, or lose it.
  size_t resultLines = 0;
  for (const LinesRead& lines : found) {
    for (const LinesRead::District& district : lines.Districts) {
      resultLines += district.Findings.Text.empty() ? 0 : 1;
    }
  }
  driver.Reserve(resultLines);
  for (LinesRead& lines : found) {
    if (!driver.Take(lines)) return;
    lines = LinesRead{};
  }
}

// Reads the district file in bytes, which the state keeps.
ReadResults ReadDistrictText(DistrictDocument& state, FileText bytes, ReadFeedback& feedback,
                             ReadPass pass, size_t pieceBytes, ReadCoreForms* cores) {
  if (cores != nullptr) *cores = ReadCoreForms{};
  ReadResults results;
  results.Opened = true;
  // The records go before the bytes they point into.
  state.Districts.Clear();
  state.FileBytes = std::make_shared<const FileText>(std::move(bytes));
  state.FileChanged = false;
  state.RepairChoice = RepairNone;

  const std::string_view all(*state.FileBytes);
  // With repairs offered, a null variation waits for the driver.
  const bool asking = feedback.OffersRepair();
  ReadDriver driver(state, feedback, results);
  if (pass == ReadPass::LineByLine) {
    ReadLineByLine(state, all, asking, driver);
  } else {
    ReadInPieces(state, all, asking, pieceBytes, driver, cores);
  }
  driver.Finish();
  if (cores != nullptr && pass == ReadPass::Shared && !asking) {
    cores->Finish(state.Districts.Stamp());
  }
  return results;
}

}  // namespace

ReadResults ReadDistrictBytes(DistrictDocument& state, std::string_view bytes,
                              ReadFeedback& feedback, ReadPass pass, size_t pieceBytes,
                              ReadCoreForms* cores) {
  return ReadDistrictText(state, FileText(bytes), feedback, pass, pieceBytes, cores);
}

ReadResults ReadDistrictFile(DistrictDocument& state, ReadFeedback& feedback, ReadSource source,
                             ReadCoreForms* cores, FileHolding holding) {
  LargeFileReadResult file = ReadLargeFileBytes(state.CurrentFileName, source, holding);
  if (!file.Ok) {
    ReadResults results;
    results.FailureReason = file.Reason;
    return results;
  }
  try {
    return ReadDistrictText(state, std::move(file.Bytes), feedback, ReadPass::Shared,
                            DefaultPieceBytes, cores);
  } catch (const std::bad_alloc&) {
    if (cores != nullptr) *cores = ReadCoreForms{};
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

std::vector<std::string> DistrictFileLines(const DistrictDocument& state) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(state.DistrictCount()));
  for (int32_t N = 1; N <= state.DistrictCount(); ++N) {
    std::string line;
    AppendFileLine(state.District(N), line);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string DistrictFileBytes(const DistrictDocument& state) {
  std::string bytes;
  bytes.reserve(state.FileBytes ? state.FileBytes->size() + 2 * state.DistrictCount() : 0);
  for (int32_t N = 1; N <= state.DistrictCount(); ++N) {
    AppendFileLine(state.District(N), bytes);
    bytes += CrLf;
  }
  return bytes;
}

FileWriteResult SaveDistrictFile(const DistrictDocument& state, const std::string& sPath) {
  return WriteFileAtomically(sPath, DistrictFileBytes(state));
}

}  // namespace quorvin
