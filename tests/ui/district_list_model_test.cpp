// The district list's order: by name without regard to case, equal names in
// file order, also where names share their first bytes.

#include <gtest/gtest.h>

#include "core/district_document.h"
#include "ui/main_window/district_list_model.h"

namespace quorvin {
namespace {

TEST(DistrictListModel, SortsByNameWithoutRegardToCaseEqualNamesInFileOrder) {
  DistrictDocument state;
  const char* names[] = {"Stoke upon Trent",
                         "Stoke Newington",
                         "stoke",
                         "Stoke upon Tern",
                         "STOKE",
                         "Stokesley",
                         "Aberford",
                         "stoke upon trent",
                         "St Neots",
                         "Stoke"};
  for (const char* name : names) {
    DistrictRecord record;
    record.Name = StoredText(name);
    state.Districts.Append(std::move(record));
  }
  DistrictListModel model(state);
  model.SetSorted(false);
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) model.AddRow(d, std::nullopt);
  model.SetSorted(true);
  QStringList shown;
  std::vector<int32_t> tags;
  for (int row = 0; row < model.rowCount(); ++row) {
    shown << model.CellText(row, DistrictListModel::ColName);
    tags.push_back(model.Tag(row));
  }
  EXPECT_EQ(shown,
            (QStringList{QStringLiteral("Aberford"), QStringLiteral("St Neots"),
                         QStringLiteral("stoke"), QStringLiteral("STOKE"), QStringLiteral("Stoke"),
                         QStringLiteral("Stoke Newington"), QStringLiteral("Stoke upon Tern"),
                         QStringLiteral("Stoke upon Trent"), QStringLiteral("stoke upon trent"),
                         QStringLiteral("Stokesley")}));
  EXPECT_EQ(tags, (std::vector<int32_t>{7, 9, 3, 5, 10, 2, 4, 1, 8, 6}));

  // Sorted on, a new row goes after the rows of an equal name.
  DistrictRecord more;
  more.Name = StoredText("STOKE upon TRENT");
  const int32_t added = state.Districts.Append(std::move(more));
  EXPECT_EQ(model.AddRow(added, std::nullopt), 9);
  EXPECT_EQ(model.FindRow(added), 9);
}

}  // namespace
}  // namespace quorvin
