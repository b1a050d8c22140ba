#include "cli/json_formatter.h"

#include <nlohmann/json.hpp>

namespace quorvin {

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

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

}  // namespace

void JsonFormatter::Report(const Finding& finding) {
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
  WriteLine(out_, object);
}

void JsonFormatter::Report(const Summary& summary) {
  Json object;
  for (const auto& [name, path] : summary.Files) object[name] = path;
  Json counts = Json::object();
  for (const auto& [name, count] : summary.Counts) counts[name] = count;
  object["summary"] = std::move(counts);
  WriteLine(out_, object);
}

}  // namespace quorvin
