// The report window can be made larger or maximised, keeps its controls in
// place as it grows, scrolls long lines sideways, and opens at the size each
// report last had, kept in the settings store.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

#include "platform/units.h"
#include "tests/support/scripted_platform.h"
#include "ui/dialogs/report_window.h"

namespace quorvin {
namespace {

using testing::ScriptedPlatform;

// Going through TwipsToPixels keeps fixed pixel numbers out of the expected sizes; the tests add
// their growth in pixels on top.
QSize DesignedSize() { return QSize(TwipsToPixels(6120), TwipsToPixels(6285)); }

TEST(ReportWindowSize, CanBeResizedAndMaximised) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  VarCheck window(platform, QStringLiteral("districts.txt"));
  EXPECT_EQ(window.size(), DesignedSize());
  // Equal minimum and maximum sizes would pin the window to one size in Qt.
  EXPECT_NE(window.minimumSize(), window.maximumSize());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.isSizeGripEnabled());
  window.show();
  // The geometries are read once the window is exposed, so that they come from a finished layout.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Larger: the list takes the room, the buttons stay at the foot and the sides.
  const QRect listBefore = window.List1()->geometry();
  const QRect closeBefore = window.cbClose()->geometry();
  const QRect saveBefore = window.cbSave()->geometry();
  // Width and height grow by different amounts, so a mix-up of the two shows. Close moves by both,
  // Save only downwards, and Print is held to the row it shares with Close.
  window.resize(DesignedSize() + QSize(300, 200));
  EXPECT_EQ(window.List1()->geometry(), listBefore.adjusted(0, 0, 300, 200));
  EXPECT_EQ(window.cbClose()->geometry(), closeBefore.translated(300, 200));
  EXPECT_EQ(window.cbSave()->geometry(), saveBefore.translated(0, 200));
  EXPECT_EQ(window.cbPrint()->geometry().top(), closeBefore.top() + 200);
  // Back to the designed size, everything is where it was.
  window.resize(DesignedSize());
  EXPECT_EQ(window.List1()->geometry(), listBefore);
  EXPECT_EQ(window.cbClose()->geometry(), closeBefore);
}

TEST(ReportWindowSize, ALongLineScrollsSidewaysAndIsNotCut) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  VarCheck window(platform, QStringLiteral("districts.txt"));
  const QString longLine =
      QStringLiteral("They have been given a name part from the variation next to them: ") +
      QString(200, QLatin1Char('x'));
  window.AddLine(QStringLiteral("short"));
  window.AddLine(longLine);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QListWidget& list = *window.List1();
  EXPECT_EQ(list.textElideMode(), Qt::ElideNone);
  const int textWidth = list.fontMetrics().horizontalAdvance(longLine);
  // If the line fitted the viewport, the scroll checks below would prove nothing.
  ASSERT_GT(textWidth, list.viewport()->width());
  // The scroll range may be updated later by the event loop, so it is polled.
  QTRY_VERIFY(list.horizontalScrollBar()->maximum() > 0);
  // The scroll maximum plus the visible width is the furthest point a reader can reach.
  EXPECT_GE(list.horizontalScrollBar()->maximum() + list.viewport()->width(), textWidth);
  EXPECT_GE(list.visualItemRect(list.item(1)).width(), textWidth);
}

TEST(ReportWindowSize, EachReportOpensAtTheSizeItLastHad) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  const QSize larger = DesignedSize() + QSize(250, 150);
  {
    VarCheck first(platform, QStringLiteral("districts.txt"));
    first.setWindowTitle(QStringLiteral("Read File Results"));
    // The handler runs inside ShowModal, so it has to be queued first. It finds the designed size
    // because the new store holds nothing under this title yet.
    scripted.AnswerModal([&](QDialog& dialog) {
      EXPECT_EQ(dialog.size(), DesignedSize());
      dialog.resize(larger);
    });
    first.ShowModal();
  }
  // The key is the window title, not the file name, which is the same in all these windows. The
  // value is the width and height as text, joined by an x.
  EXPECT_EQ(scripted.GetSetting(QStringLiteral("VEVuro"), QStringLiteral("ReportWindows"),
                                QStringLiteral("Read File Results")),
            QString::number(larger.width()) + QLatin1Char('x') + QString::number(larger.height()));
  {
    // The first window is gone by now, so the size can only come from the store.
    VarCheck again(platform, QStringLiteral("districts.txt"));
    again.setWindowTitle(QStringLiteral("Read File Results"));
    scripted.AnswerModal([&](QDialog& dialog) { EXPECT_EQ(dialog.size(), larger); });
    again.ShowModal();
  }
  {
    // Another report keeps its own size.
    VarCheck other(platform, QStringLiteral("districts.txt"));
    // This window keeps its default title, so the size stored under the other title must not reach
    // it.
    scripted.AnswerModal([&](QDialog& dialog) { EXPECT_EQ(dialog.size(), DesignedSize()); });
    other.ShowModal();
  }
  // A damaged entry is ignored.
  for (const char* damaged : {"", "abc", "0x0", "-5x300", "99999x400", "640x"}) {
    SCOPED_TRACE(damaged);
    // Written anew in each round, since closing the report may have stored a good size under the
    // same title. The entries cover missing, zero, negative and far too large numbers.
    scripted.SaveSetting(QStringLiteral("VEVuro"), QStringLiteral("ReportWindows"),
                         QStringLiteral("Damaged"), QLatin1String(damaged));
    VarCheck report(platform, QStringLiteral("districts.txt"));
    report.setWindowTitle(QStringLiteral("Damaged"));
    scripted.AnswerModal([&](QDialog& dialog) { EXPECT_EQ(dialog.size(), DesignedSize()); });
    report.ShowModal();
  }
}

}  // namespace
}  // namespace quorvin
