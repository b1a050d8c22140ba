// The checker's JSON Lines writer: whatever bytes its strings hold, each
// object is one line of valid JSON, and every string comes back as given
// (bytes that are not UTF-8 as U+FFFD).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/json_formatter.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/writer_input.h"

namespace {}  // namespace

// One finding and one summary go through the writer into a string. The checks then run from the
// outside in: first the line count, then each line as JSON, then each value against the part it
// was made from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  // Fields are the input's parts between NUL bytes.
  std::vector<std::string> parts = SplitAtNulBytes(data, size, 8);
  // The split gives between one and eight parts, so padding with empty strings makes parts[0] to
  // parts[7] safe to index, even for an empty input.
  parts.resize(8);
  Finding finding;
  finding.File = parts[0];
  finding.Item.Line = static_cast<int32_t>(size);
  finding.Item.District = parts[1];
  finding.Item.Variation = 3;
  finding.Item.Text = parts[2];
  finding.Severity = "error";
  finding.Reason = parts[3];
  FindingItem other;
  other.District = parts[4];
  other.Text = parts[5];
  finding.Other = other;
  Summary summary;
  summary.Files = {{"old", parts[6]}, {"new", parts[7]}};
  summary.Counts = {{"errors", static_cast<int64_t>(size)}};

  std::ostringstream out;
  JsonFormatter sink(out);
  sink.Report(finding);
  sink.Report(summary);
  const std::string written = out.str();

  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\n') {
      lines.push_back(written.substr(start, i - start));
      start = i + 1;
    }
  }
  // After the loop, start stands just past the last newline, so a difference from the size means
  // trailing bytes without one. For "{}\n{}\n" there are two lines and start is 6, the size. The
  // count is checked before both lines are indexed below.
  if (lines.size() != 2 || start != written.size()) {
    PrintBytes("written", written);
    PropertyFailed("not one line per object");
  }
  nlohmann::json objects[2];
  for (size_t i = 0; i < 2; ++i) {
    // Tested without throwing first, so that a bad line is printed before parse could throw on it.
    if (!nlohmann::json::accept(lines[i])) {
      PrintBytes("line", lines[i]);
      PropertyFailed("a line is not valid JSON");
    }
    objects[i] = nlohmann::json::parse(lines[i]);
  }
  // A string that is not UTF-8 cannot come back byte for byte, so for it only the validity of the
  // result is checked.
  const auto same = [](const nlohmann::json& value, const std::string& given) {
    if (!value.is_string()) return false;
    const std::string back = value.get<std::string>();
    return IsUtf8(given) ? back == given : IsUtf8(back);
  };
  const nlohmann::json& f = objects[0];
  const bool file = parts[0].empty() ? f["file"].is_null() : same(f["file"], parts[0]);
  const nlohmann::json line = size > 0 ? nlohmann::json(size) : nlohmann::json(nullptr);
  const bool fields = file && same(f["district"], parts[1]) && same(f["text"], parts[2]) &&
                      same(f["reason"], parts[3]) && same(f["other"]["district"], parts[4]) &&
                      same(f["other"]["text"], parts[5]) && same(objects[1]["old"], parts[6]) &&
                      same(objects[1]["new"], parts[7]) && f["line"] == line &&
                      objects[1]["summary"]["errors"] == size;
  if (!fields) {
    PrintBytes("written", written);
    PropertyFailed("a string does not come back as given");
  }
  return 0;
}
