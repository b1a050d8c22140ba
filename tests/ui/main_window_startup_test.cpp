// The main window as it starts: its controls where the design puts them, the
// first mode, the word list, and the refresh of every mode on the widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>

#include "core/colours.h"
#include "platform/units.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/window_layout.h"
#include "ui/main_window/window_modes.h"

namespace quorvin {
namespace {

using testing::ListRow;
using testing::MainWindowFixture;
using testing::RowAt;
using testing::RowCount;
using testing::ShowChangeRows;

// Checks the window before a file is opened, comparing the widgets with the tables they are built
// from: the control table for names, captions and places, and the mode table for what is enabled.
// The mode tests then set the edit mode or the texts by hand, call one refresh or clearing method
// and read the widgets back. Positions are designed in twips and converted to pixels before they
// are compared. Further tests cover a missing word list, a screen too short for the window, and
// the look of the disabled edit box.
QString Name(std::string_view name) { return QString::fromLatin1(name.data(), name.size()); }

// Qt paints different kinds of widget from different palette roles, so the role to compare depends
// on the kind. Kinds not listed, such as labels and frames, use the window's role.
QColor BackgroundOf(const QWidget& widget, ControlKind kind) {
  switch (kind) {
    case ControlKind::Button:
      return widget.palette().color(QPalette::Button);
    case ControlKind::TextBox:
    case ControlKind::ListBox:
      return widget.palette().color(QPalette::Base);
    default:
      return widget.palette().color(QPalette::Window);
  }
}

TEST(MainWindowStartUp, EveryControlHasItsNameKindCaptionPositionAndBackground) {
  MainWindowFixture f;
  Form1& w = f.W();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvin Editor"));
  // All three bytes are equal, so this grey is the same whichever end red is read from.
  EXPECT_EQ(w.palette().color(QPalette::Window), ToQColor(0xC0C0C0));
  EXPECT_EQ(w.width(), TwipsToPixels(DesignClientWidth));
  EXPECT_EQ(w.height(), TwipsToPixels(DesignClientHeight));
  for (const ControlEntry& control : MainWindowControls()) {
    SCOPED_TRACE(std::string(control.Name));
    QWidget* widget = w.findChild<QWidget*>(Name(control.Name));
    ASSERT_NE(widget, nullptr);
    // An empty container in the table means that the control sits directly on the form, whose
    // object name is Form1.
    const QString container =
        control.Container.empty() ? QStringLiteral("Form1") : Name(control.Container);
    EXPECT_EQ(widget->parentWidget()->objectName(), container);
    // Position is relative to the container, as geometry() is. Left, top, width and height are
    // each converted alone, so rounding matches only if the window does the same.
    EXPECT_EQ(widget->geometry(),
              QRect(TwipsToPixels(control.Position.Left), TwipsToPixels(control.Position.Top),
                    TwipsToPixels(control.Position.Width), TwipsToPixels(control.Position.Height)));
    // The background is optional in the table; a control without one is not checked.
    if (control.Background) {
      EXPECT_EQ(BackgroundOf(*widget, control.Kind), ToQColor(*control.Background));
    }
    switch (control.Kind) {
      case ControlKind::Button:
        ASSERT_NE(qobject_cast<QPushButton*>(widget), nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(widget)->text(), Name(control.Caption));
        break;
      case ControlKind::CheckBox:
        ASSERT_NE(qobject_cast<QCheckBox*>(widget), nullptr);
        EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->text(), Name(control.Caption));
        break;
      case ControlKind::Label:
        ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), Name(control.Caption));
        break;
      // Both kinds of list are tree views; the difference between them is not tested here.
      case ControlKind::ListView:
      case ControlKind::CheckListView: {
        auto* view = qobject_cast<QTreeView*>(widget);
        ASSERT_NE(view, nullptr);
        // No list edits its rows in place.
        EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        break;
      }
      case ControlKind::Frame:
        EXPECT_NE(qobject_cast<QFrame*>(widget), nullptr);
        break;
      case ControlKind::ListBox:
        EXPECT_NE(qobject_cast<QListWidget*>(widget), nullptr);
        break;
      case ControlKind::TextBox:
        EXPECT_NE(qobject_cast<QLineEdit*>(widget), nullptr);
        break;
    }
  }
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOk")->isDefault());
}

TEST(MainWindowStartUp, OnlyOpenFileIsEnabledAndTheLabelsAreEmpty) {
  MainWindowFixture f;
  Form1& w = f.W();
  for (QPushButton* button : w.findChildren<QPushButton*>()) {
    const bool alwaysOn =
        button == Ctl<QPushButton>(w, "cbUndo");  // no mode enables or disables Undo
    EXPECT_EQ(button->isEnabled(), button == Ctl<QPushButton>(w, "cbOpen") || alwaysOn)
        << button->objectName().toStdString();
  }
  EXPECT_FALSE(Ctl<QLineEdit>(w, "tbEdit")->isEnabled());
  EXPECT_FALSE(Ctl<QListWidget>(w, "lbComments")->isEnabled());
  for (QLabel* label :
       {Ctl<QLabel>(w, "lbStatus"), Ctl<QLabel>(w, "lbApplyTo"), Ctl<QLabel>(w, "lbWhyError"),
        Ctl<QLabel>(w, "lbSelectCount"), Ctl<QLabel>(w, "lbUndo")})
    EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
  EXPECT_EQ(w.State().EditMode, ModeNoFile);
  EXPECT_FALSE(w.Document().FileChanged);
  // Undo slots count from 1, and the first one starts empty and tied to no district.
  EXPECT_EQ(w.Document().Undo.CurrentUndoSlot, 1);
  EXPECT_EQ(w.Document().Undo.UndoSlots[1].Count(), 0);
  EXPECT_EQ(w.Document().Undo.UndoSlots[1].DistrictIndex(), 0);
  // More than one, because the list has a single entry even when no words could be read, as the
  // test of the missing list shows.
  EXPECT_GT(w.Document().LowercaseWords.size(), 1u);  // the word list was read
  EXPECT_TRUE(f.Scripted.Prompts().empty());
}

TEST(MainWindowStartUp, ColumnsAsDesigned) {
  MainWindowFixture f;
  Form1& w = f.W();
  // Widths in twips, in the order of the titles below.
  const int widths[] = {2000, 700, 1440, 1440, 1440, 1440, 1440};
  const char* titles[] = {"Name", "Volume", "County", "Founded", "QtrF", "Abolished", "QtrA"};
  ASSERT_EQ(Ctl<QTreeView>(w, "lvAlpha")->model()->columnCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Ctl<QTreeView>(w, "lvAlpha")->columnWidth(i), TwipsToPixels(widths[i])) << i;
    EXPECT_EQ(Ctl<QTreeView>(w, "lvAlpha")->model()->headerData(i, Qt::Horizontal).toString(),
              QLatin1String(titles[i]));
  }
  // The single columns are twice as wide as their lists.
  EXPECT_EQ(Ctl<QTreeView>(w, "lvVariations")->model()->columnCount(), 1);
  EXPECT_EQ(Ctl<QTreeView>(w, "lvVariations")->columnWidth(0),
            2 * Ctl<QTreeView>(w, "lvVariations")->width());
  EXPECT_EQ(Ctl<QTreeView>(w, "LvChanges")->columnWidth(0),
            2 * Ctl<QTreeView>(w, "LvChanges")->width());
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->headerItem()->text(0), QStringLiteral("Type"));
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->headerItem()->text(1), QStringLiteral("Comment"));
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->columnWidth(0), TwipsToPixels(1428));
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->columnWidth(1), TwipsToPixels(4501));
  // This mode lets Ctrl add rows to the selection, which the commands on several variations rely
  // on.
  EXPECT_EQ(Ctl<QTreeView>(w, "lvVariations")->selectionMode(),
            QAbstractItemView::ExtendedSelection);
}

// Builds Form1 directly instead of through the fixture, because the message appears during
// construction and its answer has to be queued before that.
TEST(MainWindowStartUp, AMissingWordListIsReportedAndStartUpGoesOn) {
  testing::ScriptedPlatform scripted;
  scripted.AnswerMsgBox(MsgResultOk);
  Form1 w(scripted.platform());
  ASSERT_EQ(scripted.MessageTexts(),
            QStringList{QStringLiteral("No lowercase file found - no words will be ignored")});
  EXPECT_EQ(scripted.Prompts().front().Style, MsgInformation + MsgOkOnly);
  // One entry remains without a file, so code that reads the list must not take a size of 1 for
  // one word.
  EXPECT_EQ(w.Document().LowercaseWords.size(), 1u);
  EXPECT_EQ(w.State().EditMode, ModeNoFile);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOpen")->isEnabled());
}

// The expected states come from ControlStatesFor, so this tests that each state reaches its own
// widget, not whether the states themselves are right.
TEST(MainWindowModes, RefreshControlsAppliesEachModeToTheWidgets) {
  MainWindowFixture f;
  Form1& w = f.W();
  ShowChangeRows(w, {{QStringLiteral("Proposal"), 0}});
  Ctl<QTreeView>(w, "LvChanges")
      ->setCurrentIndex(RowAt(*Ctl<QTreeView>(w, "LvChanges"), 0).Index());
  for (const ModeRow& mode : ModeTable()) {
    // Every mode is tried with an unchanged and a changed file, since the states depend on both.
    for (bool changed : {false, true}) {
      w.State().EditMode = mode.Mode;
      w.Document().FileChanged = changed;
      // Set again in each round, because the refresh clears them in some modes and an empty label
      // left from the round before would hide that.
      Ctl<QLabel>(w, "lbStatus")->setText(QStringLiteral("reason"));
      Ctl<QLabel>(w, "lbApplyTo")->setText(QStringLiteral("district"));
      w.RefreshControls();
      const ControlStates s = *ControlStatesFor(mode.Mode, changed, {true, true});
      SCOPED_TRACE(mode.Mode);
      // Pairs each widget with its own state, so two that were swapped would show up. cbUndo is
      // missing because no mode sets it; it is checked separately below.
      const std::pair<QWidget*, bool> controls[] = {
          {Ctl<QPushButton>(w, "cbAdd"), s.cbAdd},
          {Ctl<QPushButton>(w, "cbCancel"), s.cbCancel},
          {Ctl<QPushButton>(w, "cbDelete"), s.cbDelete},
          {Ctl<QPushButton>(w, "cbSaveVariations"), s.cbSaveVariations},
          {Ctl<QPushButton>(w, "cbOk"), s.cbOk},
          {Ctl<QPushButton>(w, "cbOpen"), s.cbOpen},
          {Ctl<QPushButton>(w, "cbSave"), s.cbSave},
          {Ctl<QLineEdit>(w, "tbEdit"), s.tbEdit},
          {Ctl<QPushButton>(w, "btnProcess"), s.btnProcess},
          {Ctl<QPushButton>(w, "cbApplySelected"), s.cbApplySelected},
          {Ctl<QPushButton>(w, "cbApplyAll"), s.cbApplyAll},
          {Ctl<QPushButton>(w, "cbApplyAllSpell"), s.cbApplyAllSpell},
          {Ctl<QPushButton>(w, "cbApplySelSpell"), s.cbApplySelSpell},
          {Ctl<QPushButton>(w, "cbClearSel"), s.cbClearSel},
          {Ctl<QPushButton>(w, "cbCompleteCheck"), s.cbCompleteCheck},
          {Ctl<QPushButton>(w, "cbShriek"), s.cbShriek},
          {Ctl<QPushButton>(w, "cbDate"), s.cbDate},
          {Ctl<QListWidget>(w, "lbComments"), s.lbComments},
          {Ctl<QPushButton>(w, "cbEditSel"), s.cbEditSel},
      };
      for (const auto& [widget, enabled] : controls)
        EXPECT_EQ(widget->isEnabled(), enabled) << widget->objectName().toStdString();
      // The status text survives only in ModeNewInvalid, where it gives the reason; the district's
      // name is cleared only in ModeNoFile.
      EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text().isEmpty(), mode.Mode != ModeNewInvalid);
      EXPECT_EQ(Ctl<QLabel>(w, "lbApplyTo")->text().isEmpty(), mode.Mode == ModeNoFile);
      EXPECT_TRUE(Ctl<QPushButton>(w, "cbUndo")->isEnabled());
    }
  }
  // A mode outside the table leaves every state as it was.
  w.State().EditMode = ModeNoFile;
  // Refreshing in ModeNoFile first gives a known start: Open on and Add off. After the unknown
  // mode 7 both must still be so.
  w.RefreshControls();
  w.State().EditMode = 7;
  w.RefreshControls();
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOpen")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbAdd")->isEnabled());
}

TEST(MainWindowModes, MarkerBoxesAndClearingTheEditorRunNoHandlers) {
  MainWindowFixture f;
  Form1& w = f.W();
  // Counts the signals that arrive while SuppressEvents is off. The signals themselves may come,
  // but handlers that check the flag must find it set.
  int handledWithoutSuppress = 0;
  auto watch = [&] {
    if (!w.State().SuppressEvents) ++handledWithoutSuppress;
  };
  QObject::connect(Ctl<QLineEdit>(w, "tbEdit"), &QLineEdit::textChanged, watch);
  for (QCheckBox* box : {Ctl<QCheckBox>(w, "cbVariation"), Ctl<QCheckBox>(w, "cbSpelling"),
                         Ctl<QCheckBox>(w, "cbValidinyears"), Ctl<QCheckBox>(w, "cbVNF")})
    QObject::connect(box, &QCheckBox::toggled, watch);

  Ctl<QLineEdit>(w, "tbEdit")->setEnabled(true);
  {
    // Blocks the signal of this setup step, which would otherwise be counted. The block ends with
    // the braces, before the methods under test run.
    const QSignalBlocker blocker(Ctl<QLineEdit>(w, "tbEdit"));
    Ctl<QLineEdit>(w, "tbEdit")->setText(QStringLiteral("!%Dartford%Crayford"));
  }
  w.RefreshMarkerBoxes();
  // One text sets three boxes: "!" ticks cbSpelling, and the % signs account for cbValidinyears
  // and cbVNF. cbVariation stays off because the text has marks.
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbValidinyears")->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbVNF")->isChecked());
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  w.ClearEditControls();
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  for (QCheckBox* box : {Ctl<QCheckBox>(w, "cbVariation"), Ctl<QCheckBox>(w, "cbSpelling"),
                         Ctl<QCheckBox>(w, "cbValidinyears"), Ctl<QCheckBox>(w, "cbVNF")})
    EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(handledWithoutSuppress, 0);
  // The flag has to be off again afterwards, or later edits by the user would be ignored.
  EXPECT_FALSE(w.State().SuppressEvents);
}

TEST(MainWindowModes, ClearChangeTicksUnticksEveryRow) {
  MainWindowFixture f;
  Form1& w = f.W();
  ShowChangeRows(w, {{QStringLiteral("One"), 0}, {QStringLiteral("Two"), 0}});
  for (int i = 0; i < 2; ++i) RowAt(*Ctl<QTreeView>(w, "LvChanges"), i).SetTicked(true);
  // Set by hand because SetTicked alone does not refresh the label; ClearChangeTicks has to empty
  // it.
  Ctl<QLabel>(w, "lbSelectCount")->setText(QStringLiteral("Selected=2"));
  int ticksHandled = 0;
  // Connected after the ticks are set, so only what ClearChangeTicks does is counted. Clearing in
  // code must not look like the user unticking each row.
  QObject::connect(&w.ChangeFileRows(), &ChangeListModel::UserTicked, [&] { ++ticksHandled; });
  w.ClearChangeTicks();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(RowAt(*Ctl<QTreeView>(w, "LvChanges"), i).Ticked());
  EXPECT_EQ(ticksHandled, 0);
  EXPECT_TRUE(Ctl<QLabel>(w, "lbSelectCount")->text().isEmpty());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbClearSel")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbApplySelected")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbApplySelSpell")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbApplyAll")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbApplyAllSpell")->isEnabled());
}

TEST(MainWindowLayout, AFitForAShortScreenAndGrowthFromIt) {
  MainWindowFixture f;
  Form1& w = f.W();
  EXPECT_TRUE(w.LayoutFitted());
  // Describes a screen 600 twips shorter than the window, so the result doesn't depend on the
  // screen the test runs on.
  ScreenMetrics m;
  m.TwipsPerPixelY = TwipsPerPixel();
  m.CaptionHeightPixels = 24;
  // The 360 twips above the client height are the 24 pixel caption at 15 twips a pixel.
  m.WindowOuterHeight = DesignClientHeight + 360;
  m.ScreenHeight = m.WindowOuterHeight - 600;
  m.FullScreenClientHeightPixels = (m.WindowOuterHeight - 600) / 15;
  const FitResult fit = FitWindowToScreen(DesignLayout(), m);
  w.ApplyFit(fit);
  // The list gives up the whole excess: its designed height of 5610 twips less what doesn't fit.
  EXPECT_EQ(Ctl<QTreeView>(w, "lvAlpha")->height(), TwipsToPixels(5610 - fit.Excess));
  EXPECT_EQ(w.height(), TwipsToPixels(fit.Layout.ClientHeight));
  const QRect editor = Ctl<QFrame>(w, "Frame1")->geometry();
  w.resize(w.width() + 300, w.height() + 200);
  // Lets the resize reach the layout code before the sizes are read.
  QApplication::processEvents();
  // Growth starts from the fitted height, not from the designed one.
  EXPECT_GT(Ctl<QTreeView>(w, "lvAlpha")->height(), TwipsToPixels(5610 - fit.Excess));
  EXPECT_EQ(Ctl<QFrame>(w, "Frame1")->width(), editor.width());
  // The frame keeps its distance from the right edge: 300 pixels more width moves it 300 to the
  // right without widening it.
  EXPECT_EQ(w.width() - Ctl<QFrame>(w, "Frame1")->geometry().right(),
            TwipsToPixels(DesignClientWidth) - editor.right());
}

TEST(MainWindowStartUp, TheEditBoxTextStaysReadableWhileTheBoxIsDisabled) {
  MainWindowFixture f;
  Form1& w = f.W();
  ASSERT_FALSE(Ctl<QLineEdit>(w, "tbEdit")->isEnabled());
  {
    // Puts the text in without running the handlers for typing, so the box stays disabled as it is
    // in ModeNoFile.
    const QSignalBlocker blocker(Ctl<QLineEdit>(w, "tbEdit"));
    Ctl<QLineEdit>(w, "tbEdit")->setText(QStringLiteral("Bartons"));
  }
  // Renders the widget to an image in memory, disabled colours included.
  const QImage picture = Ctl<QLineEdit>(w, "tbEdit")->grab().toImage();
  // Text pixels must stand out from the grey background, as a reader needs.
  int darkPixels = 0;
  // Counts pixels in the darker half of the grey scale from 0 to 255; text painted in the usual
  // pale disabled shade would not count.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) < 128) ++darkPixels;
  // Asks for more than a few stray dark pixels, without fixing an exact number that would change
  // with the font.
  EXPECT_GT(darkPixels, 20);
}

}  // namespace
}  // namespace quorvin
