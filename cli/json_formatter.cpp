/*
 * Prints each finding and each summary as one JSON object on its own line. A finding can be
 * written two ways: JsonLineOfFinding builds a library object and dumps it, while
 * AppendJsonLineOfFinding appends the same fields straight to a string. JsonFormatter takes the
 * second way for findings and the library for summaries. A field added or moved in one writer has
 * to change in the other too, or their lines no longer agree.
 */
#include "cli/json_formatter.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvin {

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json OrNull(const std::optional<T>& value) {
  // Both branches are spelled as Json because the conditional needs one common type.
  return value ? Json(*value) : Json(nullptr);
}

// Kept apart from AddPlaceFields because a finding puts severity and kind between the two, and the
// ordered object keeps fields in the order they are added.
void AddItemFields(Json& object, const FindingItem& item) {
  object["line"] = item.Line > 0 ? Json(item.Line) : Json(nullptr);
}

void AddPlaceFields(Json& object, const FindingItem& item) {
  object["district"] = OrNull(item.District);
  object["variation"] = OrNull(item.Variation);
  object["text"] = OrNull(item.Text);
}

// A path need not be UTF-8; what cannot be read as UTF-8 becomes U+FFFD
// rather than stopping the output.
void WriteLine(std::ostream& out, const Json& object) {
  out << object.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// A string as the library writes it: quoted, with its escapes. Plain ASCII
// is escaped here; a string with any other byte is left to the library,
// which also stands in U+FFFD for what is not UTF-8.
void AppendJsonString(std::string& out, std::string_view text) {
  for (const char c : text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII. The whole text is scanned before anything is appended, so the library's string
    // never follows a half-written one.
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
  }
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, int64_t number) {
  // The longest int64_t takes 20 characters, sign included, so to_chars always has room. It writes
  // no terminating zero; the length comes from the end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

template <typename T>
void AppendOrNull(std::string& out, const std::optional<T>& value) {
  if (!value) {
    out += "null";
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendJsonString(out, *value);
  } else {
    AppendJsonNumber(out, *value);
  }
}

// A line number, or null for none.
void AppendLineOrNull(std::string& out, int64_t line) {
  if (line > 0) {
    AppendJsonNumber(out, line);
  } else {
    out += "null";
  }
}

// An item's fields, as AddItemFields then AddPlaceFields put them.
void AppendItem(std::string& out, const FindingItem& item) {
  out += "\"line\":";
  AppendLineOrNull(out, item.Line);
  out += ",\"district\":";
  AppendOrNull(out, item.District);
  out += ",\"variation\":";
  AppendOrNull(out, item.Variation);
  out += ",\"text\":";
  AppendOrNull(out, item.Text);
}

void AppendItems(std::string& out, const std::vector<FindingItem>& items) {
  out += '[';
  for (size_t k = 0; k < items.size(); ++k) {
    // The comma goes before every item but the first, so an empty list comes out as [].
    if (k > 0) out += ',';
    out += '{';
    AppendItem(out, items[k]);
    out += '}';
  }
  out += ']';
}

}  // namespace

std::string JsonLineOfFinding(const Finding& finding) {
  Json object;
  object["file"] = finding.File.empty() ? Json(nullptr) : Json(finding.File);
  AddItemFields(object, finding.Item);
  object["severity"] = finding.Severity;
  object["kind"] = finding.Kind;
  AddPlaceFields(object, finding.Item);
  object["reason"] = finding.Reason;
  if (finding.Other) {
    Json other;
    AddItemFields(other, *finding.Other);
    AddPlaceFields(other, *finding.Other);
    object["other"] = std::move(other);
  }
  // Clusters count from 1; at 0 all the cluster fields are left out rather than written as null.
  if (finding.Cluster > 0) {
    const auto items = [](const std::vector<FindingItem>& members) {
      Json list = Json::array();
      for (const FindingItem& member : members) {
        Json item;
        AddItemFields(item, member);
        AddPlaceFields(item, member);
        list.push_back(std::move(item));
      }
      return list;
    };
    object["cluster"] = finding.Cluster;
    object["members"] = items(finding.Members);
    object["more_others"] = finding.MoreOthers;
    if (!finding.ClusterMembers.empty()) object["cluster_members"] = items(finding.ClusterMembers);
  }
  // An indent of -1 keeps the object on one line, and line feeds inside strings are escaped, so
  // the only raw one ends the record.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

void AppendJsonLineOfFinding(std::string& out, const Finding& finding) {
  out += "{\"file\":";
  if (finding.File.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, finding.File);
  }
  out += ",\"line\":";
  AppendLineOrNull(out, finding.Item.Line);
  out += ",\"severity\":";
  AppendJsonString(out, finding.Severity);
  out += ",\"kind\":";
  AppendJsonString(out, finding.Kind);
  out += ",\"district\":";
  AppendOrNull(out, finding.Item.District);
  out += ",\"variation\":";
  AppendOrNull(out, finding.Item.Variation);
  out += ",\"text\":";
  AppendOrNull(out, finding.Item.Text);
  out += ",\"reason\":";
  AppendJsonString(out, finding.Reason);
  if (finding.Other) {
    out += ",\"other\":{";
    AppendItem(out, *finding.Other);
    out += '}';
  }
  if (finding.Cluster > 0) {
    out += ",\"cluster\":";
    AppendJsonNumber(out, finding.Cluster);
    out += ",\"members\":";
    AppendItems(out, finding.Members);
    out += ",\"more_others\":";
    out += finding.MoreOthers ? "true" : "false";
    if (!finding.ClusterMembers.empty()) {
      out += ",\"cluster_members\":";
      AppendItems(out, finding.ClusterMembers);
    }
  }
  out += "}\n";
}

void JsonFormatter::Report(const Finding& finding) {
  // The buffer is shared by all findings; left uncleared, it would print the earlier lines again.
  line_.clear();
  AppendJsonLineOfFinding(line_, finding);
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}
void JsonFormatter::Report(const Summary& summary) {
  Json object;
  for (const auto& [name, path] : summary.Files) object[name] = path;
  // Made an object explicitly, so a summary without counts gives {} and not null.
  Json counts = Json::object();
  for (const auto& [name, count] : summary.Counts) counts[name] = count;
  object["summary"] = std::move(counts);
  WriteLine(out_, object);
}

}  // namespace quorvin
