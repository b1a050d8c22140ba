// The variation list's and the change list's models: the variation rows'
// order against a plain comparison of the texts as shown, and the change
// rows' ticks kept in step with what the user and the program tick.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/district_document.h"
#include "core/duplicates.h"
#include "core/edit_operations.h"
#include "core/parallel_work.h"
#include "platform/text_codec.h"
#include "tests/core_support/recording_messages.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/variation_list_model.h"

namespace quorvin {
namespace {

// Texts drawn from every byte value, most sharing long beginnings, so the
// order is often decided past the first eight bytes or by length alone.
std::vector<std::string> RandomTexts(std::mt19937& random, int count) {
  const std::vector<std::string> starts = {"", "Stoke upon", "Stoke up", "\x80\x81", "a"};
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text = starts[random() % starts.size()];
    const int extra = static_cast<int>(random() % 6);
    for (int k = 0; k < extra; ++k) text += static_cast<char>(random() % 256);
    // A tab alone is a deleted slot; a text holding one is still a text.
    if (text == "\t") text = "\t\t";
    texts.push_back(text);
  }
  return texts;
}

TEST(VariationListModel, RowsStandInTheOrderOfTheShownTextsEqualOnesInSlotOrder) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 20; ++round) {
    DistrictDocument document;
    DistrictRecord record;
    record.Name = StoredText("Stoke");
    const int32_t d = document.Districts.Append(std::move(record));
    const std::vector<std::string> texts = RandomTexts(random, 300);
    for (const std::string& text : texts) document.AppendVariation(d, text);
    // Every seventh slot deleted: it shows no row.
    for (int32_t j = 7; j <= static_cast<int32_t>(texts.size()); j += 7)
      document.DeleteVariation(d, j);

    // The plain rule: the texts as the list shows them, compared as strings,
    // equal ones in slot order.
    std::vector<int32_t> expected;
    for (int32_t j = 1; j <= static_cast<int32_t>(texts.size()); ++j)
      if (j % 7 != 0) expected.push_back(j);
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
      return ToQString(texts[size_t(a - 1)]).compare(ToQString(texts[size_t(b - 1)])) < 0;
    });

    VariationListModel model(document);
    model.Fill(d);
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
      SCOPED_TRACE(row);
      ASSERT_EQ(model.Slot(row), expected[size_t(row)]);
      const QModelIndex index = model.index(row);
      EXPECT_EQ(index.data(VariationListModel::TagRole).toInt(), expected[size_t(row)]);
      EXPECT_EQ(index.data(VariationListModel::KeyRole).toString(),
                QStringLiteral("A") + QString::number(expected[size_t(row)]));
      EXPECT_EQ(index.data(Qt::DisplayRole).toString(),
                ToQString(texts[size_t(model.Slot(row) - 1)]));
      EXPECT_EQ(model.RowOf(model.Slot(row)), row);
    }
    EXPECT_EQ(model.RowOf(7), -1);  // deleted
    EXPECT_EQ(model.RowOf(static_cast<int32_t>(texts.size()) + 1), -1);
  }
}

// A fill of the district shown again after a few texts changed moves only
// those rows; after slots came or went, or many texts changed, it sorts
// afresh. Either way the rows are those of a fill from nothing.
TEST(VariationListModel, AFillAfterEditsListsWhatAFreshFillLists) {
  std::mt19937 random(7);
  DistrictDocument document;
  DistrictRecord record;
  record.Name = StoredText("Stoke");
  const int32_t d = document.Districts.Append(std::move(record));
  for (const std::string& text : RandomTexts(random, 400)) document.AppendVariation(d, text);
  VariationListModel kept(document);
  kept.Fill(d);
  for (int round = 0; round < 60; ++round) {
    const int32_t n = document.District(d).VariationCount();
    const int edits = round % 10 == 9 ? 100 : 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const int32_t j = static_cast<int32_t>(1 + random() % static_cast<uint32_t>(n));
      switch (random() % 8) {
        case 0:
          document.DeleteVariation(d, j);
          break;
        case 1:
          document.AppendVariation(d, RandomTexts(random, 1).front());
          break;
        default:
          if (!document.District(d).Variations[j].IsDeleted())
            document.SetVariationText(d, j, RandomTexts(random, 1).front());
      }
    }
    kept.Fill(d);
    VariationListModel fresh(document);
    fresh.Fill(d);
    ASSERT_EQ(kept.Count(), fresh.Count()) << round;
    for (int row = 0; row < fresh.Count(); ++row) {
      ASSERT_EQ(kept.Slot(row), fresh.Slot(row)) << round << " row " << row;
      ASSERT_EQ(kept.RowColour(row), fresh.RowColour(row)) << round << " row " << row;
      ASSERT_EQ(kept.RowOf(fresh.Slot(row)), row) << round;
    }
  }
}

// The edits of the window through the edit operations, the list filled after
// each as the window fills it: marker toggles (the rows told in place), Undo
// and changes that keep the keys (only the rows of the changed slots told of
// or moved, no reset), now and then an add or a delete (a reset). The rows,
// their colours and the counts are always those of a fill from nothing.
TEST(VariationListModel, FillsAfterEditsShowWhatAFreshFillShows) {
  std::mt19937 random(53);
  const std::vector<std::string> stems = {"Stoke", "STOKE",   "stoke ",           "Stoke %Staffs",
                                          "Stoak", "Stoke!x", "Stoke upon Trent", "Stoke?"};
  DistrictDocument document;
  DistrictRecord record;
  record.Name = StoredText("Stoke");
  record.Abolished = 9999;
  const int32_t d = document.Districts.Append(std::move(record));
  for (int k = 0; k < 300; ++k) document.AppendVariation(d, stems[random() % stems.size()]);
  document.CurrentDistrict = d;
  ScanDistrictDuplicates(document, d, false);
  VariationListModel kept(document);
  kept.Fill(d);
  QSignalSpy resets(&kept, &QAbstractItemModel::modelReset);
  QSignalSpy moves(&kept, &QAbstractItemModel::rowsMoved);
  RecordingMessages messages;
  int fills = 0;
  for (int round = 0; round < 400; ++round) {
    const std::vector<int32_t> live = document.District(d).LiveSlots();
    std::vector<int32_t> chosen;
    for (size_t k = 1 + random() % 3; k > 0; --k) chosen.push_back(live[random() % live.size()]);
    const int edit = static_cast<int>(random() % 20);
    if (edit < 8) {
      const MarkerToggle toggle = edit % 2 == 0 ? MarkerToggle::Spelling : MarkerToggle::Date;
      ToggleVariationMarkers(document, d, chosen, toggle, random() % 2 == 0, messages);
      kept.TextsChanged();
      continue;
    }
    if (edit < 15) {
      UndoNewestItem(document);
    } else if (edit < 19) {
      const std::string text(document.District(d).Variations[chosen.front()].Text.View());
      ChangeVariation(document, d, chosen.front(),
                      text.rfind('%', 0) == 0 ? text.substr(1) : "%" + text, messages);
    } else if (random() % 2 == 0) {
      AddVariation(document, d, stems[random() % stems.size()], messages);
    } else {
      DeleteVariations(document, d, {chosen.front()}, messages);
    }
    const VariationListModel::FillCounts counts = kept.Fill(d);
    ++fills;
    VariationListModel fresh(document);
    const VariationListModel::FillCounts expected = fresh.Fill(d);
    ASSERT_EQ(counts.Invalid, expected.Invalid) << round;
    ASSERT_EQ(counts.Warning, expected.Warning) << round;
    ASSERT_EQ(kept.Count(), fresh.Count()) << round;
    for (int row = 0; row < fresh.Count(); ++row) {
      ASSERT_EQ(kept.Slot(row), fresh.Slot(row)) << round << " row " << row;
      ASSERT_EQ(kept.RowColour(row), fresh.RowColour(row)) << round << " row " << row;
      ASSERT_EQ(kept.RowOf(fresh.Slot(row)), row) << round;
    }
  }
  // Most fills only told of the rows that changed.
  EXPECT_LT(resets.count(), fills / 3);
  EXPECT_GT(moves.count(), 20);
}

// Texts changed in place on a few slots: only their rows are told of, one
// signal for each run of neighbouring rows, and the rows keep their places.
TEST(VariationListModel, TextsChangedOnSomeSlotsTellsOfTheirRowsAlone) {
  DistrictDocument document;
  DistrictRecord record;
  record.Name = StoredText("Chard");
  const int32_t d = document.Districts.Append(std::move(record));
  // Rows in the order of the slots.
  for (const char* text : {"Chard A", "Chard B", "Chard C", "Chard D", "Chard E", "Chard F"})
    document.AppendVariation(d, text);
  VariationListModel model(document);
  model.Fill(d);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  for (const int32_t j : {5, 2, 3}) {
    document.SetVariationText(d, j,
                              "!" + std::string(document.District(d).Variations[j].Text.View()));
  }
  model.TextsChanged({5, 2, 3});
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 2);
  EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 4);
  EXPECT_EQ(changed[1][1].value<QModelIndex>().row(), 4);
  EXPECT_EQ(model.Slot(1), 2);
  EXPECT_EQ(model.Text(1), QStringLiteral("!Chard B"));
  EXPECT_EQ(model.Text(4), QStringLiteral("!Chard E"));
}

TEST(VariationListModel, ATextChangedInPlaceShowsAtOnceAndTheRowKeepsItsPlace) {
  DistrictDocument document;
  DistrictRecord record;
  record.Name = StoredText("Chard");
  const int32_t d = document.Districts.Append(std::move(record));
  for (const char* text : {"Chard Moor", "Chardd", "Charde"}) document.AppendVariation(d, text);
  VariationListModel model(document);
  model.Fill(d);
  ASSERT_EQ(model.Slot(1), 2);  // "Chardd", after "Chard Moor"
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  document.SetVariationText(d, 2, "!Chardd");
  model.TextsChanged();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model.Slot(1), 2);
  EXPECT_EQ(model.Text(1), QStringLiteral("!Chardd"));
  // The next fill sorts it again.
  model.Fill(d);
  EXPECT_EQ(model.Slot(0), 2);
  EXPECT_EQ(model.Slot(1), 1);
  EXPECT_EQ(model.Slot(2), 3);
}

// The district list's rows of one sort, made on the cores: each row the
// district given for it, in its colour, at any thread count, with one reset.
TEST(DistrictListModel, RowsInOrderStandAsGivenInTheirColoursAtAnyThreadCount) {
  std::mt19937 random(20240601);
  DistrictDocument document;
  constexpr int32_t kDistricts = 40000;
  for (int32_t d = 1; d <= kDistricts; ++d) {
    DistrictRecord record;
    record.Name = StoredText("D" + std::to_string(d));
    document.Districts.Append(std::move(record));
  }
  std::vector<int32_t> order(kDistricts);
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), random);
  // A district given twice, and one not at all, as a list may hold them.
  order.push_back(order.front());
  order.erase(order.begin() + 7);
  std::vector<uint8_t> coloured(kDistricts + 1, 0);
  for (uint8_t& flag : coloured) flag = random() % 3 == 0 ? 1 : 0;
  for (const unsigned threads : {1u, 3u, 0u}) {
    SetThreadCount(threads);  // 0: the process's own count again
    DistrictListModel rows(document);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    rows.SetRowsInOrder(order, coloured, ColourInvalid);
    EXPECT_EQ(resets.count(), 1) << threads;
    ASSERT_EQ(rows.rowCount(), static_cast<int>(order.size())) << threads;
    for (int row = 0; row < rows.rowCount(); ++row) {
      const int32_t d = order[static_cast<size_t>(row)];
      ASSERT_EQ(rows.Tag(row), d) << threads << " row " << row;
      ASSERT_EQ(rows.RowColour(row), coloured[static_cast<size_t>(d)] != 0
                                         ? std::optional<uint32_t>(ColourInvalid)
                                         : std::nullopt)
          << threads << " row " << row;
    }
  }
  SetThreadCount(0);
}

TEST(ChangeListModel, OnlyTheUsersTicksAreReportedAndTheTickedRowsKeptInStep) {
  ChangeListModel model;
  std::vector<ChangeRow> rows;
  for (int i = 0; i < 8; ++i)
    rows.push_back({"Row " + std::to_string(i), static_cast<int16_t>(i == 3 ? 1 : 0), 0});
  model.Fill(rows);
  QSignalSpy reported(&model, &ChangeListModel::UserTicked);

  // The view's way, as a click on a box or the space key sets it.
  EXPECT_TRUE(model.setData(model.index(5), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));  // no change
  ASSERT_EQ(reported.count(), 2);
  EXPECT_EQ(reported.at(0).at(0).toInt(), 5);
  EXPECT_EQ(reported.at(1).at(0).toInt(), 1);
  // The program's way reports nothing.
  model.SetTicked(3, true);
  EXPECT_EQ(reported.count(), 2);

  EXPECT_EQ(model.TickedRows(), (std::set<int>{1, 3, 5}));
  EXPECT_EQ(model.index(3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.index(4).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  const std::vector<ChangeListRow> apply = model.ApplyRows();
  ASSERT_EQ(apply.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(apply[size_t(i)].Ticked, i == 1 || i == 3 || i == 5) << i;
    EXPECT_EQ(apply[size_t(i)].Tag, i == 3 ? 1 : 0) << i;
    EXPECT_EQ(apply[size_t(i)].Text, "Row " + std::to_string(i));
  }

  EXPECT_TRUE(model.setData(model.index(5), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(reported.count(), 3);
  EXPECT_EQ(model.TickedRows(), (std::set<int>{1, 3}));
  model.UntickAll();
  EXPECT_TRUE(model.TickedRows().empty());
  EXPECT_EQ(model.index(1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(reported.count(), 3);

  // A new fill starts unticked.
  model.SetTicked(2, true);
  model.Fill(rows);
  EXPECT_TRUE(model.TickedRows().empty());
  EXPECT_FALSE(model.Ticked(2));
}

}  // namespace
}  // namespace quorvin
