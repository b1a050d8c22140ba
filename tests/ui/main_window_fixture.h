#pragma once
// The main window on the scripted platform, with the example word list in its
// program folder, shown as a user would see it.

#include <QFile>
#include <QString>
#include <QtTest/QTest>
#include <memory>

#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "ui/main_window/main_window.h"

namespace quorvin::testing {

inline QString ExampleFile(const char* name) {
  return QStringLiteral(QUORVIN_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// Declared in this order so the window goes before the platform it uses.
struct MainWindowFixture {
  ScriptedPlatform Scripted;
  std::unique_ptr<Form1> Window;

  explicit MainWindowFixture(bool withWordList = true) {
    if (withWordList) {
      QFile::copy(ExampleFile("qv_lower.txt"),
                  Scripted.ProgramFolder() + QStringLiteral("/qv_lower.txt"));
    }
    Window = std::make_unique<Form1>(Scripted.platform());
    Window->show();
    (void)QTest::qWaitForWindowExposed(Window.get());
  }
  Form1& W() { return *Window; }
};

}  // namespace quorvin::testing

#include <QDialog>
#include <QListWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/change_file.h"
#include "platform/text_codec.h"
#include "tests/support/list_rows.h"
#include "tests/support/scratch_folder.h"
#include "ui/main_window/district_list_model.h"

namespace quorvin::testing {

// Writes bytes to a file in the folder and returns its path.
inline QString WriteTestFile(const ScratchFolder& folder, const char* name,
                             const std::string& bytes) {
  const std::filesystem::path path = folder.Path() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return QString::fromStdString(path.string());
}

inline std::string ReadTestFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The row of lvAlpha showing the district name; -1 when none does.
inline int DistrictRow(Form1& w, const QString& name) {
  for (int row = 0; row < w.DistrictRows().rowCount(); ++row)
    if (w.DistrictRows().CellText(row, DistrictListModel::ColName) == name) return row;
  return -1;
}

inline QStringList DistrictNames(Form1& w) {
  QStringList names;
  for (int row = 0; row < w.DistrictRows().rowCount(); ++row)
    names << w.DistrictRows().CellText(row, DistrictListModel::ColName);
  return names;
}

// Clicks the row of lvAlpha with the mouse, as a user does.
inline bool ClickDistrict(Form1& w, const QString& name) {
  const int row = DistrictRow(w, name);
  if (row < 0) {
    ADD_FAILURE() << "no district row " << name.toStdString();
    return false;
  }
  const QModelIndex index = w.DistrictRows().index(row, 0);
  Ctl<QTreeView>(w, "lvAlpha")->scrollTo(index);
  const QRect rect = Ctl<QTreeView>(w, "lvAlpha")->visualRect(index);
  QTest::mouseClick(Ctl<QTreeView>(w, "lvAlpha")->viewport(), Qt::LeftButton, {},
                    QPoint(rect.left() + 8, rect.center().y()));
  return true;
}

inline std::optional<ListRow> VariationRow(Form1& w, const QString& text) {
  std::optional<ListRow> row = RowWithText(*Ctl<QTreeView>(w, "lvVariations"), text);
  if (!row) ADD_FAILURE() << "no variation row " << text.toStdString();
  return row;
}

inline QStringList VariationTexts(Form1& w) { return RowTexts(*Ctl<QTreeView>(w, "lvVariations")); }

// Clicks a variation row; Ctrl adds it to the selection.
inline bool ClickVariation(Form1& w, const QString& text,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const std::optional<ListRow> row = VariationRow(w, text);
  if (!row) return false;
  // Near the row's left end: its column is twice as wide as the list.
  const QRect rect = row->Rect();
  QTest::mouseClick(Ctl<QTreeView>(w, "lvVariations")->viewport(), Qt::LeftButton, modifiers,
                    QPoint(rect.left() + 8, rect.center().y()));
  return true;
}

// Puts rows of (text, tag) into the change list, as a change file read would.
inline void ShowChangeRows(Form1& w, const std::vector<std::pair<QString, int16_t>>& rows) {
  ChangeRows read;
  for (const auto& [text, tag] : rows) read.Rows.push_back({FromQStringLossy(text), tag, 0});
  w.FillChangeList(read);
}

inline bool ClickCategory(Form1& w, const QString& text) {
  const QList<QListWidgetItem*> found =
      Ctl<QListWidget>(w, "lbComments")->findItems(text, Qt::MatchExactly);
  if (found.isEmpty() || !Ctl<QListWidget>(w, "lbComments")->isEnabled()) {
    ADD_FAILURE() << "cannot click the category " << text.toStdString();
    return false;
  }
  QTest::mouseClick(Ctl<QListWidget>(w, "lbComments")->viewport(), Qt::LeftButton, {},
                    Ctl<QListWidget>(w, "lbComments")->visualItemRect(found.first()).center());
  return true;
}

// The texts of a report window's list.
inline QStringList ReportLines(QDialog& report) {
  QStringList lines;
  auto* list = report.findChild<QListWidget*>(QStringLiteral("List1"));
  for (int i = 0; list != nullptr && i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

}  // namespace quorvin::testing
