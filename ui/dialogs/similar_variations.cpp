#include "ui/dialogs/similar_variations.h"

#include "platform/text_codec.h"

namespace quorvin {

namespace {

QString ItemText(const DistrictDocument& document, const SimilarItem& item) {
  const DistrictRecord& district = document.District(item.District);
  return ToQString(item.Slot == 0 ? std::string_view(district.Name)
                                  : std::string_view(district.Variations[item.Slot].Text));
}

}  // namespace

std::unique_ptr<GroupedReportWindow> MakeSimilarVariationsWindow(Platform& platform,
                                                                 QWidget* parent) {
  return std::make_unique<GroupedReportWindow>(
      platform, QStringLiteral("SimilarVariations"), QStringLiteral("Similar Variations"),
      QStringList{QStringLiteral("Variation"), QStringLiteral("District"), QStringLiteral("Line"),
                  QStringLiteral("Slot")},
      parent);
}

void AddSimilarGroup(GroupedReportWindow& window, const DistrictDocument& document,
                     const std::vector<SimilarItem>& members) {
  if (members.empty()) return;
  QStringList texts;
  std::vector<GroupedReportWindow::Row> rows;
  for (const SimilarItem& item : members) {
    const QString text = ItemText(document, item);
    texts << QLatin1Char('"') + text + QLatin1Char('"');
    rows.push_back({{text, ToQString(document.District(item.District).Name),
                     QString::number(item.District), QString::number(item.Slot)},
                    item.District,
                    item.Slot});
  }
  // The group goes to its first member.
  window.AddGroup({{texts.join(QStringLiteral(" ~ ")),
                    QString::number(members.size()) + QStringLiteral(" districts"),
                    QString::number(members.front().District), QString()},
                   members.front().District,
                   members.front().Slot},
                  rows);
}

void FillSimilarVariations(GroupedReportWindow& window, const DistrictDocument& document,
                           const std::vector<SimilarPair>& pairs) {
  for (const SimilarPair& pair : pairs)
    AddSimilarGroup(window, document, {pair.First, pair.Second});
  window.SetSummary(QString::number(pairs.size()) + QStringLiteral(" similar pairs"));
}

}  // namespace quorvin
