// The district list, the comment categories and the comments of a district.

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/code_page.h"
#include "core/colours.h"
#include "core/comment_categories.h"
#include "core/duplicated_names.h"
#include "core/variation_rules.h"
#include "platform/message_box.h"
#include "platform/units.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

constexpr int kCommentMargin = 400;  // twips kept free at the comment column's right

bool HasRowColour(const DistrictRecord& record) {
  return record.QuestionMarkCount > 0 || record.DuplicateCount > 0 || record.InvalidCount > 0 ||
         record.WarningCount > 0;
}

}  // namespace

double Form1::TextWidth(const QString& text) const {
  return QFontMetricsF(font()).horizontalAdvance(text) * TwipsPerPixel();
}

namespace {

// The advance of each code-page byte's character in a font, in pixels.
struct ByteAdvances {
  std::array<double, 256> Of{};
  QFont Font;
  bool Ready = false;
};

const ByteAdvances& AdvancesIn(const QFont& font) {
  static thread_local ByteAdvances advances;
  if (!advances.Ready || advances.Font != font) {
    const QFontMetricsF metrics(font);
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      advances.Of[static_cast<size_t>(byte)] =
          metrics.horizontalAdvance(ToQString(std::string_view(&c, 1)));
    }
    advances.Font = font;
    advances.Ready = true;
  }
  return advances;
}

// The sum of the characters' own advances bounds a text's width: pairs only
// ever kern closer.
double AdvanceBound(const ByteAdvances& advances, std::string_view bytes) {
  double bound = 0;
  for (const char c : bytes) bound += advances.Of[static_cast<unsigned char>(c)];
  return bound;
}

}  // namespace

void Form1::AddDistrictRow(int32_t d) {
  if (d < 1 || d > document_.DistrictCount()) return;
  const DistrictRecord& record = document_.District(d);
  if (record.IsRetainedLine) return;
  districtRows_->AddRow(
      d, HasRowColour(record) ? std::optional<uint32_t>(ColourInvalid) : std::nullopt);
  WidenDistrictColumns(d);
}

void Form1::WidenDistrictColumns(int32_t d) {
  const DistrictRecord& record = document_.District(d);
  if (state_.ColumnWidths.size() < DistrictListModel::ColumnCount + 1)
    state_.ColumnWidths.resize(DistrictListModel::ColumnCount + 1, 0);
  if (numbersSeen_.size() != 65536) numbersSeen_.assign(65536, 0);
  // Each column widened to its text and the "W" or "WW" after it. A text is
  // measured only when its bound could pass the column's width, and each
  // text once: a column of years or counties holds few texts many times.
  const ByteAdvances& advances = AdvancesIn(font());
  const double tpp = TwipsPerPixel();
  auto widen = [&](int column, std::string_view bytes, std::string_view suffix) {
    int32_t& width = state_.ColumnWidths[static_cast<size_t>(column + 1)];
    const double bound = AdvanceBound(advances, bytes) + AdvanceBound(advances, suffix);
    if ((bound + 1) * tpp <= width) return;
    std::string key(bytes);
    key += suffix;
    auto [measured, isNew] = measuredTexts_.try_emplace(std::move(key), 0);
    if (isNew) {
      measured->second = static_cast<int32_t>(
          std::lround(TextWidth(ToQString(bytes) + QLatin1String(suffix.data(), suffix.size()))));
    }
    width = std::max(measured->second, width);
  };
  widen(DistrictListModel::ColName, record.Name, "W");
  widen(DistrictListModel::ColVolume, record.Volumes.Shown(), "WW");
  widen(DistrictListModel::ColCounty, record.County, "WW");

  const std::pair<int, int16_t> numbers[] = {{DistrictListModel::ColFounded, record.Founded},
                                             {DistrictListModel::ColQtrF, record.QtrF},
                                             {DistrictListModel::ColAbolished, record.Abolished},
                                             {DistrictListModel::ColQtrA, record.QtrA}};
  for (const auto& [column, value] : numbers) {
    // A number met before in the column is within its width already: the
    // widths only grow while the list is filled.
    uint8_t& seen = numbersSeen_[static_cast<uint16_t>(value)];
    const auto bit = static_cast<uint8_t>(1u << (column - DistrictListModel::ColFounded));
    if (seen & bit) continue;
    seen |= bit;
    char digits[8];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    widen(column, std::string_view(digits, static_cast<size_t>(end - digits)), "WW");
  }
}

void Form1::FillDistrictList(const DistrictNameOrder& order) {
  const QSignalBlocker blocker(lvAlpha->selectionModel());
  measuredTexts_.clear();
  numbersSeen_.assign(65536, 0);
  state_.ColumnWidths.assign(DistrictListModel::ColumnCount + 1, 0);
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    state_.ColumnWidths[static_cast<size_t>(column + 1)] = static_cast<int32_t>(
        std::lround(TextWidth(DistrictListModel::ColumnTitle(column) + QStringLiteral("WW"))));
  }
  // The rows come sorted from the read's one sort of the names.
  districtRows_->SetRowsInOrder(order.Districts, [this](int32_t d) {
    return HasRowColour(document_.District(d)) ? std::optional<uint32_t>(ColourInvalid)
                                               : std::nullopt;
  });
  for (int32_t d = 1; d <= document_.DistrictCount(); ++d) {
    if (!document_.District(d).IsRetainedLine) WidenDistrictColumns(d);
  }

  // Neighbours in the sorted list with the same name, markers aside.
  for (const DuplicatedName& name : order.Names) {
    const int answer =
        platform_.Messages.MsgBox(QStringLiteral("District ") + ToQString(name.Core) +
                                      QStringLiteral(" is duplicated in that file"),
                                  MsgCritical + MsgOkCancel);
    if (answer == MsgResultCancel) break;
  }

  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    lvAlpha->setColumnWidth(column,
                            TwipsToPixels(state_.ColumnWidths[static_cast<size_t>(column + 1)]));
  }
}

void Form1::FilterByCategory() {
  const QList<QListWidgetItem*> selected = lbComments->selectedItems();
  if (selected.isEmpty()) return;

  {
    const QSignalBlocker alpha(lvAlpha->selectionModel());
    const QSignalBlocker variations(lvVariations->selectionModel());
    const QSignalBlocker changes(LvChanges->selectionModel());
    districtRows_->Clear();
    variationRows_->Clear();
    lvComments->clear();
    changeRows_->Clear();
  }
  lbApplyTo->clear();
  lbWhyError->clear();

  const std::string category = UpperCase(TrimSpaces(FromQStringLossy(selected.first()->text())));
  const bool everyDistrict = category == "ALL";
  if (!filterFillsDistricts_) return;

  const QSignalBlocker blocker(lvAlpha->selectionModel());
  measuredTexts_.clear();
  numbersSeen_.assign(65536, 0);
  districtRows_->SetSorted(false);
  for (int32_t d = 1; d <= document_.DistrictCount(); ++d) {
    if (document_.District(d).IsRetainedLine) continue;
    if (everyDistrict || DistrictHasCategory(document_.Districts, d, category)) AddDistrictRow(d);
  }
  districtRows_->SetSorted(true);
}

void Form1::ShowDistrictComments() {
  lvComments->clear();
  const int32_t current = document_.CurrentDistrict;
  if (!document_.Districts.Contains(current)) return;
  const double limit = lvComments->columnWidth(1) * TwipsPerPixel() - kCommentMargin;
  for (const DistrictComment& found : DistrictComments(document_.Districts, current)) {
    const QString comment = ToQString(found.Comment);
    auto* row = new QTreeWidgetItem(lvComments, {ToQString(found.Category)});
    if (limit >= TextWidth(comment)) {
      row->setText(1, comment);
    } else {
      WrapComment(row, comment);
    }
  }
}

void Form1::WrapComment(QTreeWidgetItem* row, const QString& comment) {
  const int limit = static_cast<int>(lvComments->columnWidth(1) * TwipsPerPixel()) - kCommentMargin;
  QString s = TrimSpaces(comment);
  QTreeWidgetItem* current = row;
  while (!s.isEmpty()) {
    // The last space before which the text still fits.
    qsizetype i = 0;
    for (qsizetype k = s.size(); k >= 1; --k) {
      if (s.at(k - 1) == QLatin1Char(' ') && TextWidth(s.left(k - 1)) < limit) {
        i = k;
        break;
      }
    }
    if (i == 0 || i < 4) i = s.size();
    current->setText(1, TrimSpaces(s.left(i)));
    if (i == s.size()) return;
    s = TrimSpaces(s.mid(i - 1));
    if (s.isEmpty()) return;
    current = new QTreeWidgetItem(lvComments, {QStringLiteral(" ")});
    if (TextWidth(s) < limit) {
      current->setText(1, s);
      return;
    }
  }
}

bool Form1::SelectDistrictRow(int32_t lDistrict) {
  const int row = districtRows_->FindRow(lDistrict);
  if (row < 0) return false;
  const QModelIndex index = districtRows_->index(row, 0);
  const QSignalBlocker blocker(lvAlpha->selectionModel());
  lvAlpha->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvAlpha->scrollTo(index);
  lvAlpha->viewport()->update();
  return true;
}

int32_t Form1::SelectedDistrictTag() const {
  const QModelIndexList rows = lvAlpha->selectionModel()->selectedRows();
  if (rows.isEmpty()) return 0;
  return districtRows_->Tag(rows.first().row());
}

}  // namespace quorvin
