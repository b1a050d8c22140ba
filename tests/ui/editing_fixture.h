#pragma once
// The main window with a small district file open, and the moves a user
// makes while editing: clicking a district or variations, typing, pasting,
// pressing buttons and keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "tests/support/list_rows.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window/district_list_model.h"

namespace quorvin::testing {

// Twenty-two districts, one a line, so district k is line k; each has two
// variations that the reader finds clean.
inline const std::vector<std::string>& EditingDistrictNames() {
  static const std::vector<std::string> names = {
      "Alford", "Barton", "Chard",  "Dover",    "Ely",     "Frome",  "Goole",  "Hexham",
      "Ilkley", "Jarrow", "Kendal", "Lewes",    "Malton",  "Newark", "Oundle", "Penrith",
      "Ripon",  "Selby",  "Thirsk", "Uckfield", "Wantage", "Yeovil"};
  return names;
}

inline std::string EditingLine(size_t k) {
  const std::string& n = EditingDistrictNames().at(k);
  return n + "+Shire+x+1837+3+9999+0+" + std::to_string(k + 1) + "+|" + n + "s|Old " + n;
}

// The file's lines with CR LF ends.
inline std::string FileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

inline std::vector<std::string> EditingLines() {
  std::vector<std::string> lines;
  for (size_t k = 0; k < EditingDistrictNames().size(); ++k) lines.push_back(EditingLine(k));
  return lines;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

struct EditingWindow : MainWindowFixture {
  ScratchFolder Scratch;
  std::string FilePath;

  explicit EditingWindow(const std::vector<std::string>& lines = EditingLines()) {
    FilePath = (Scratch.Path() / "districts.txt").string();
    std::ofstream(FilePath, std::ios::binary) << FileBytes(lines);
    Activate();
    Scripted.AnswerOpenFile(QString::fromStdString(FilePath));
    EXPECT_TRUE(ClickButton(W(), QStringLiteral("cbOpen")));
    EXPECT_EQ(W().State().EditMode, ModeFileOpen);
  }

  // The example file instead: its read messages answered, the null variation
  // of Cuckfield removed in the repair dialogue, the report closed.
  struct TheExample {};
  explicit EditingWindow(TheExample) {
    FilePath = (Scratch.Path() / "saved.txt").string();
    Activate();
    Scripted.AnswerOpenFile(ExampleFile("districts.txt"));
    Scripted.AnswerModal([](QDialog& dialog) {
      for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Remove")) button->click();
      }
    });
    AnswerExampleRead();
    EXPECT_TRUE(ClickButton(W(), QStringLiteral("cbOpen")));
    Scripted.VerifyAllAnswersUsed();
    EXPECT_EQ(W().State().EditMode, ModeFileOpen);
  }
  // What reading the example (or a file saved from it) shows: nine messages
  // and the report window, closed.
  void AnswerExampleRead() {
    Scripted.AnswerModal([](QDialog&) {});
    for (int k = 0; k < 9; ++k) Scripted.AnswerMsgBox(MsgResultOk);
  }
  void Activate() {
    QApplication::setActiveWindow(Window.get());
    (void)QTest::qWaitForWindowActive(Window.get());
  }

  DistrictDocument& Doc() { return W().Document(); }
  WindowState& S() { return W().State(); }
  const DistrictRecord& District(int32_t d) { return Doc().District(d); }
  // The live texts of a district's slots, in slot order ("\t" for deleted ones).
  std::vector<std::string> Slots(int32_t d) {
    std::vector<std::string> texts;
    const DistrictRecord& r = District(d);
    for (const VariationEntry& slot : r.Variations) texts.push_back(slot.Text.ToString());
    return texts;
  }

  // Clicks the district's row in the district list.
  void ClickDistrict(int32_t d) {
    const int row = W().DistrictRows().FindRow(d);
    ASSERT_GE(row, 0) << "no row for district " << d;
    const QModelIndex index = Ctl<QTreeView>(W(), "lvAlpha")->model()->index(row, 0);
    Ctl<QTreeView>(W(), "lvAlpha")->scrollTo(index);
    QTest::mouseClick(Ctl<QTreeView>(W(), "lvAlpha")->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Ctl<QTreeView>(W(), "lvAlpha")->visualRect(index).center());
    ASSERT_EQ(Doc().CurrentDistrict, d);
  }

  std::optional<ListRow> VariationRow(const QString& text) {
    std::optional<ListRow> row = RowWithText(*Ctl<QTreeView>(W(), "lvVariations"), text);
    if (!row) ADD_FAILURE() << "no variation row \"" << text.toStdString() << "\"";
    return row;
  }
  // Clicks a variation row; with Ctrl it is added to the selection.
  void ClickVariation(const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const std::optional<ListRow> row = VariationRow(text);
    ASSERT_TRUE(row.has_value());
    // The column is wider than the list: click near the row's left end.
    const QRect rect = row->Rect();
    QTest::mouseClick(Ctl<QTreeView>(W(), "lvVariations")->viewport(), Qt::LeftButton, modifiers,
                      QPoint(rect.left() + 8, rect.center().y()));
  }
  QStringList VariationRows() { return RowTexts(*Ctl<QTreeView>(W(), "lvVariations")); }

  // Types into the edit box, which must be enabled, as keys.
  void Type(const QString& text) {
    ASSERT_TRUE(Ctl<QLineEdit>(W(), "tbEdit")->isEnabled());
    Ctl<QLineEdit>(W(), "tbEdit")->setFocus();
    for (QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(Ctl<QLineEdit>(W(), "tbEdit"), static_cast<char>(c.unicode()));
      } else {
        TypeCharacter(QString(c));
      }
    }
  }
  // Sends one key with the given text (any character, also outside Latin-1).
  void TypeCharacter(const QString& character) {
    QTest::sendKeyEvent(QTest::Press, Ctl<QLineEdit>(W(), "tbEdit"), Qt::Key_unknown, character,
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, Ctl<QLineEdit>(W(), "tbEdit"), Qt::Key_unknown, character,
                        Qt::NoModifier);
  }
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Ctl<QLineEdit>(W(), "tbEdit")->setFocus();
    QTest::keyClick(Ctl<QLineEdit>(W(), "tbEdit"), Qt::Key_V, Qt::ControlModifier);
  }
  void ClickListItem(QListWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    QListWidget* list = item->listWidget();
    ASSERT_TRUE(list->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
  }
  // Selects the variation, replaces its text by typing and presses Ok.
  void EditVariation(const QString& from, const QString& to) {
    ClickVariation(from);
    Ctl<QLineEdit>(W(), "tbEdit")->setFocus();
    QTest::keyClick(Ctl<QLineEdit>(W(), "tbEdit"), Qt::Key_A, Qt::ControlModifier);
    Type(to);
    Press("cbOk");
  }
  void AddVariation(int32_t d, const QString& text) {
    ClickDistrict(d);
    Press("cbAdd");
    Type(text);
    Press("cbOk");
  }
  // Deletes the one variation, answering the question Yes.
  void DeleteVariation(const QString& text) {
    ClickVariation(text);
    Scripted.AnswerMsgBox(MsgResultYes);
    Press("cbDelete");
  }
  // Saves to FilePath through "Save".
  void Save() {
    Scripted.AnswerSaveFile(QString::fromStdString(FilePath));
    Scripted.AnswerMsgBox(MsgResultOk);
    Press("cbSave");
  }
  void Press(const char* button) { ASSERT_TRUE(ClickButton(W(), QString::fromLatin1(button))); }
};

}  // namespace quorvin::testing
