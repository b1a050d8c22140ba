/*
 * Ties format names to the formatters that print them through one table. FormatNames and
 * MakeFormatter both walk it, so a new row is listed and can be made at once.
 */
#include "cli/finding_formatter.h"

#include "cli/json_formatter.h"
#include "cli/sarif_formatter.h"
#include "cli/text_formatter.h"

namespace quorvin {

namespace {

struct FormatEntry {
  const char* Name;
  // A plain function pointer is enough because the lambdas below capture nothing.
  std::unique_ptr<FindingFormatter> (*Make)(std::ostream& out);
};

// The first is the default.
const FormatEntry kFormats[] = {
    {"text",
     [](std::ostream& out) -> std::unique_ptr<FindingFormatter> {
       return std::make_unique<TextFormatter>(out);
     }},
    {"json",
     [](std::ostream& out) -> std::unique_ptr<FindingFormatter> {
       return std::make_unique<JsonFormatter>(out);
     }},
    {"sarif",
     [](std::ostream& out) -> std::unique_ptr<FindingFormatter> {
       return std::make_unique<SarifFormatter>(out);
     }},
};

}  // namespace

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const FormatEntry& entry : kFormats) names.emplace_back(entry.Name);
  return names;
}

std::unique_ptr<FindingFormatter> MakeFormatter(std::string_view name, std::ostream& out) {
  for (const FormatEntry& entry : kFormats) {
    // Compares whole names with case, so "json" matches the second row while "JSON" falls through
    // to nullptr.
    if (name == entry.Name) return entry.Make(out);
  }
  return nullptr;
}

}  // namespace quorvin
