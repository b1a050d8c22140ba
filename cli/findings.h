#pragma once
// What the checker reports, in one shape for every mode, and the two ways of
// printing it: lines of text, or JSON Lines for other tools.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvin {

// Where a finding stands. Texts are UTF-8.
struct FindingItem {
  int32_t Line = 0;                     // 0: no line
  std::optional<std::string> District;  // the district's name
  std::optional<int32_t> Variation;     // the slot; 0 for a district's name
  std::optional<std::string> Text;      // the variation, name or line as stored
};

struct Finding {
  std::string TextLine;  // the line the text output prints
  std::string File;      // the path as the user gave it; empty for none
  FindingItem Item;
  const char* Severity = "note";  // "error", "warning", "note" or "duplicate"
  std::string Reason;
  std::optional<FindingItem> Other;  // the second item of a pair
};

struct Summary {
  std::string TextLine;
  // ("file", path), or ("old", path) and ("new", path).
  std::vector<std::pair<std::string, std::string>> Files;
  std::vector<std::pair<std::string, int64_t>> Counts;
};

class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void Report(const Finding& finding) = 0;
  virtual void Report(const Summary& summary) = 0;
  // False when only TextLine is read, so that a long run of findings need
  // not fill the fields: they may come as ready lines through ReportText.
  virtual bool WantsFields() const { return true; }
  // Text lines, each ended by a line feed; only called when !WantsFields().
  virtual void ReportText(std::string_view lines) { (void)lines; }
};

// One line per finding and per summary (a summary without a text line prints
// nothing).
class TextSink : public FindingSink {
 public:
  explicit TextSink(std::ostream& out) : out_(out) {}
  void Report(const Finding& finding) override {
    out_.write(finding.TextLine.data(), static_cast<std::streamsize>(finding.TextLine.size()));
    out_.put('\n');
  }
  bool WantsFields() const override { return false; }
  void ReportText(std::string_view lines) override {
    out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  }
  void Report(const Summary& summary) override {
    if (!summary.TextLine.empty()) out_ << summary.TextLine << '\n';
  }

 private:
  std::ostream& out_;
};

// One JSON object per line: a finding has the fields file, line, severity,
// district, variation, text and reason (null where it has none), and other
// for a pair; a summary has its files and a "summary" object of counts.
class JsonSink : public FindingSink {
 public:
  explicit JsonSink(std::ostream& out) : out_(out) {}
  void Report(const Finding& finding) override;
  void Report(const Summary& summary) override;

 private:
  std::ostream& out_;
};

}  // namespace quorvin
