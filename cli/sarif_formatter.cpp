/*
 * Gathers findings as they are reported and writes them as one JSON document at the end. Report
 * copies what a result needs into results_, and nothing reaches the stream until Finish, which
 * builds the rules from kRules, turns each stored finding into a result and empties the store.
 */
#include "cli/sarif_formatter.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string_view>

namespace quorvin {

namespace {

using Json = nlohmann::ordered_json;

struct RuleEntry {
  const char* Id;
  const char* Description;
};

// One rule per kind of finding, in the order they are printed.
const RuleEntry kRules[] = {
    {FindingKinds::Reader, "What the reader reports of a line of the district file"},
    {FindingKinds::Variation, "A variation the editor's rules colour"},
    {FindingKinds::DuplicatedName, "A district name that occurs twice"},
    {FindingKinds::DuplicatePair, "Duplicates across the whole file"},
    {FindingKinds::Similar, "Names and variations one edit apart in different districts"},
    {FindingKinds::Grade, "The grade of a variation text"},
    {FindingKinds::Change, "A change from one version of the file to another"},
};

// The index counts from 0 in kRules, the order in which Finish writes the rules, so ruleIndex
// points at the right one. A kind not in the table gives -1, and its result goes out without a
// ruleIndex.
int RuleIndexOf(std::string_view kind) {
  for (size_t k = 0; k < std::size(kRules); ++k) {
    if (kind == kRules[k].Id) return static_cast<int>(k);
  }
  return -1;
}

// The finding's text line without "FILE:LINE: severity: ", which the
// result's place and level already say.
std::string MessageOf(const Finding& finding) {
  std::string lead = finding.File;
  if (finding.Item.Line > 0) lead += ":" + std::to_string(finding.Item.Line);
  lead += std::string(": ") + finding.Severity + ": ";
  if (finding.TextLine.rfind(lead, 0) == 0) return finding.TextLine.substr(lead.size());
  return finding.TextLine.empty() ? finding.Reason : finding.TextLine;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string PathAsUri(const std::string& sPath) {
  std::string uri = !sPath.empty() && sPath[0] == '/' ? "file://" : "";
  for (const char c : sPath) {
    // Where char is signed, byte E9 would otherwise reach snprintf as a negative number and print
    // as FFFFFFE9.
    const auto b = static_cast<unsigned char>(c);
    if (Unreserved(b)) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", b);
      uri += escaped;
    }
  }
  return uri;
}

void SarifFormatter::Report(const Finding& finding) {
  // Kind and Level are stored as pointers, so the strings behind them must last until Finish.
  results_.push_back(
      Result{finding.Kind, finding.Severity, MessageOf(finding), finding.File, finding.Item.Line});
}

void SarifFormatter::Report(const Summary&) {}

void SarifFormatter::Finish() {
  Json rules = Json::array();
  for (const RuleEntry& rule : kRules) {
    rules.push_back({{"id", rule.Id}, {"shortDescription", {{"text", rule.Description}}}});
  }
  Json results = Json::array();
  for (const Result& found : results_) {
    Json result;
    result["ruleId"] = found.Kind;
    const int index = RuleIndexOf(found.Kind);
    if (index >= 0) result["ruleIndex"] = index;
    result["level"] = found.Level;
    result["message"] = {{"text", found.Message}};
    if (!found.File.empty()) {
      Json physical;
      physical["artifactLocation"] = {{"uri", PathAsUri(found.File)}};
      if (found.Line > 0) physical["region"] = {{"startLine", found.Line}};
      result["locations"] = Json::array({{{"physicalLocation", std::move(physical)}}});
    }
    results.push_back(std::move(result));
  }
  Json driver = {
      {"name", "quorvin-check"}, {"version", QUORVIN_VERSION}, {"rules", std::move(rules)}};
  Json document = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
                   {"version", "2.1.0"},
                   {"runs", Json::array({{{"tool", {{"driver", std::move(driver)}}},
                                          {"results", std::move(results)}}})}};
  // Texts and paths may hold bytes that are not UTF-8. With the default handler dump would throw
  // on them; replace writes U+FFFD instead.
  out_ << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  results_.clear();
}

}  // namespace quorvin
