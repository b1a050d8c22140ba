// The checker's SARIF writer: whatever bytes its strings hold, the document
// is valid JSON with the properties code scanning requires, every message
// comes back as given (bytes that are not UTF-8 as U+FFFD), and every file
// comes back as its URI reference, which holds no byte outside the
// unreserved set but for "%" escapes and the "file://" of an absolute path.

#include <cctype>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/sarif_formatter.h"
#include "fuzz/fuzz_check.h"

namespace {

bool IsUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

bool IsUriReference(const std::string& uri) {
  const std::string lead = "file://";
  const size_t from = uri.rfind(lead, 0) == 0 ? lead.size() : 0;
  for (size_t k = from; k < uri.size(); ++k) {
    const auto c = static_cast<unsigned char>(uri[k]);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) continue;
    if (c != '%' || k + 2 >= uri.size() || !std::isxdigit(static_cast<unsigned char>(uri[k + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(uri[k + 2]))) {
      return false;
    }
    k += 2;
  }
  return true;
}

const char* const kKinds[] = {"read",    "variation", "duplicated-name", "duplicate-pair",
                              "similar", "grade",     "change",          "unknown"};
const char* const kLevels[] = {"error", "warning", "note"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  // Findings are the input's parts between NUL bytes, two strings each (the
  // file, the message); the first byte of a message picks its kind, level
  // and whether it has a line.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 16) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  if (parts.size() % 2 == 1) parts.emplace_back();
  std::vector<Finding> findings;
  for (size_t k = 0; k + 1 < parts.size(); k += 2) {
    Finding f;
    f.File = parts[k];
    const std::string& message = parts[k + 1];
    const auto pick = message.empty() ? 0U : static_cast<unsigned char>(message[0]);
    f.Kind = kKinds[pick % std::size(kKinds)];
    f.Severity = kLevels[(pick / 8) % std::size(kLevels)];
    f.Item.Line = (pick & 0x80) != 0 ? static_cast<int32_t>(k + 1) : 0;
    // Either a text line of its own or one led by the place, which the
    // message leaves out.
    f.TextLine = (pick & 0x40) != 0
                     ? f.File + (f.Item.Line > 0 ? ":" + std::to_string(f.Item.Line) : "") + ": " +
                           f.Severity + ": " + message
                     : message;
    f.Reason = message;
    findings.push_back(std::move(f));
  }

  std::ostringstream out;
  SarifFormatter sink(out);
  for (const Finding& f : findings) sink.Report(f);
  sink.Report(Summary{});
  sink.Finish();
  const std::string written = out.str();
  if (!nlohmann::json::accept(written)) {
    PrintBytes("written", written);
    PropertyFailed("the document is not valid JSON");
  }
  const nlohmann::json document = nlohmann::json::parse(written);
  const auto fail = [&](const char* what) {
    PrintBytes("written", written);
    PropertyFailed(what);
  };
  if (document["version"] != "2.1.0" || !document["runs"].is_array() ||
      document["runs"].size() != 1) {
    fail("no version or not one run");
  }
  const nlohmann::json& run = document["runs"][0];
  if (run["tool"]["driver"]["name"] != "quorvin-check") fail("no driver name");
  const nlohmann::json& results = run["results"];
  if (!results.is_array() || results.size() != findings.size()) fail("not one result per finding");
  for (size_t k = 0; k < findings.size(); ++k) {
    const Finding& f = findings[k];
    const nlohmann::json& r = results[k];
    if (!r["ruleId"].is_string() || r["ruleId"] != f.Kind) fail("a result's ruleId");
    if (r["level"] != f.Severity) fail("a result's level");
    if (!r["message"]["text"].is_string()) fail("a result without a message");
    const std::string text = r["message"]["text"].get<std::string>();
    // The place and level that lead a text line are the result's own.
    const std::string lead = f.File + (f.Item.Line > 0 ? ":" + std::to_string(f.Item.Line) : "") +
                             ": " + f.Severity + ": ";
    const std::string given =
        f.TextLine.rfind(lead, 0) == 0 ? f.TextLine.substr(lead.size()) : f.TextLine;
    if (IsUtf8(given) ? text != given : !IsUtf8(text)) fail("a message not as given");
    if (f.File.empty()) {
      if (r.contains("locations")) fail("a place without a file");
      continue;
    }
    const nlohmann::json& physical = r["locations"][0]["physicalLocation"];
    const nlohmann::json& uri = physical["artifactLocation"]["uri"];
    if (!uri.is_string() || uri != PathAsUri(f.File) || !IsUriReference(uri.get<std::string>())) {
      fail("a file's URI");
    }
    if (f.Item.Line > 0 ? physical["region"]["startLine"] != f.Item.Line
                        : physical.contains("region")) {
      fail("a result's line");
    }
  }
  return 0;
}
