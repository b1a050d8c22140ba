/*
 * Turns clusters of similar texts into rows of a grouped report window. FillSimilarVariations cuts
 * each cluster out of one flat member array and passes it to AddSimilarGroup, which builds the
 * member rows first and from them the heading row that sums them up. An item holds just a district
 * and a slot number, so the document passed in must still be numbered as it was when the clusters
 * were made.
 */
#include "ui/dialogs/similar_variations.h"

#include "platform/text_codec.h"

namespace quorvin {

namespace {

// Slot 0 stands for the district's own name; any other slot indexes Variations directly, with no
// range check here.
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
  // The group names its first few different texts.
  constexpr qsizetype kNamedTexts = 3;
  QStringList texts;
  // Set once a fourth different text turns up. Members reading A, B, A, C, D give the heading "A"
  // ~ "B" ~ "C" ~ and an ellipsis: the second A is already named, and D finds the three places
  // taken.
  bool moreTexts = false;
  int districts = 0;
  std::vector<GroupedReportWindow::Row> rows;
  for (const SimilarItem& item : members) {
    const QString text = ItemText(document, item);
    const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
    if (!texts.contains(quoted)) {
      if (texts.size() < kNamedTexts) {
        texts << quoted;
      } else {
        moreTexts = true;
      }
    }
    // Counts changes of district between neighbouring members, so members of one district must
    // stand together: districts 4, 4, 7 count as 2, but 4, 7, 4 would count as 3. The test has to
    // run before the push, while back() is still the previous member.
    if (rows.empty() || rows.back().District != item.District) ++districts;
    rows.push_back({{text, ToQString(document.District(item.District).Name),
                     QString::number(item.District), QString::number(item.Slot)},
                    item.District,
                    item.Slot});
  }
  // The group goes to its first member.
  if (moreTexts) texts << QStringLiteral("\u2026");
  window.AddGroup({{texts.join(QStringLiteral(" ~ ")),
                    QString::number(districts) + QStringLiteral(" districts"),
                    QString::number(members.front().District), QString()},
                   members.front().District,
                   members.front().Slot},
                  rows);
}

void FillSimilarVariations(GroupedReportWindow& window, const DistrictDocument& document,
                           const SimilarClusters& clusters) {
  for (size_t c = 0; c < clusters.Count(); ++c) {
    // ClusterMembers holds start offsets into Members, with one closing offset after the last
    // cluster. Offsets 0, 3, 5 mean two clusters, members 0 to 2 and 3 to 4, so reading c + 1 is
    // valid for the last cluster too.
    const auto first = clusters.Members.begin() + clusters.ClusterMembers[c];
    const auto end = clusters.Members.begin() + clusters.ClusterMembers[c + 1];
    AddSimilarGroup(window, document, std::vector<SimilarItem>(first, end));
  }
  window.SetSummary(QString::number(clusters.Pairs) + QStringLiteral(" similar pairs in ") +
                    QString::number(clusters.Count()) + QStringLiteral(" clusters"));
}

}  // namespace quorvin
