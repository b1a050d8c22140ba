// The fit to a short screen on the design's numbers, and growth with the
// window.

#include <gtest/gtest.h>

#include "ui/main_window/window_layout.h"

namespace quorvin {
namespace {

ScreenMetrics ShortScreen(int excessTwips) {
  // 15 twips a pixel; the window (8805 client + 360 caption) is excessTwips
  // taller than the full-screen client area.
  ScreenMetrics m;
  m.TwipsPerPixelY = 15;
  m.CaptionHeightPixels = 24;
  m.WindowOuterHeight = DesignClientHeight + 360;
  // The division is exact for multiples of 15: an excess of 600 gives (9165 - 600) / 15 = 571
  // pixels, which is 8565 twips again.
  m.FullScreenClientHeightPixels = (m.WindowOuterHeight - excessTwips) / 15;
  // One twip less than the window, so the fit is triggered whatever the excess, even 0.
  m.ScreenHeight = m.WindowOuterHeight - 1;
  return m;
}

TEST(FitWindowToScreen, ATallEnoughScreenKeepsTheDesign) {
  ScreenMetrics m = ShortScreen(600);
  // The full-screen client area is still 600 twips short here, so this shows that the screen
  // height alone decides whether to fit.
  m.ScreenHeight = m.WindowOuterHeight;  // not taller than the screen
  const FitResult fit = FitWindowToScreen(DesignLayout(), m);
  EXPECT_FALSE(fit.Fitted);
  for (const auto& entry : DesignLayout().Entries)
    EXPECT_EQ(fit.Layout.At(entry.Name), entry.Position) << entry.Name;
}

TEST(FitWindowToScreen, AScreen600TwipsShortShrinksTheListsAndRespacesTheEditor) {
  const WindowLayout design = DesignLayout();
  const FitResult fit = FitWindowToScreen(design, ShortScreen(600));
  ASSERT_TRUE(fit.Fitted);
  EXPECT_EQ(fit.Excess, 600);
  EXPECT_EQ(fit.Usable, DesignClientHeight + 360 - 600);
  EXPECT_EQ(fit.CaptionHeight, 360);
  // The usable height leaves out the caption, so it is added back: 8565 + 360 = 8925.
  EXPECT_EQ(fit.WindowHeight, fit.Usable + 360);
  const WindowLayout& l = fit.Layout;
  EXPECT_EQ(l.At("Frame1").Height, 4095);
  // The 600 twips are shared by eight gaps, seven above the rows and one below the last: 600 / 8 =
  // 75 less than the 238 of a fit without excess.
  EXPECT_EQ(fit.Gap, 163);
  for (const char* name : {"lvAlpha", "LvChanges", "lvVariations"})
    EXPECT_EQ(l.At(name).Height, design.At(name).Height - 600) << name;
  // These move up by exactly what the lists lose in height, which keeps their distance to the
  // lists.
  for (const char* name : {"Frame2", "Frame3", "Frame4", "Frame5", "Frame6", "lbComments",
                           "lbWhyError", "lbApplyTo", "lvComments"})
    EXPECT_EQ(l.At(name).Top, design.At(name).Top - 600) << name;
  // Seven rows, one gap above each.
  EXPECT_EQ(l.At("cbVariation").Top, 163);
  // Each row of 375 plus its gap steps 538 down, so the tops run 163, 701, 1239, 1777, 2315 and
  // 2853.
  EXPECT_EQ(l.At("cbSpelling").Top, 163 + 375 + 163);
  EXPECT_EQ(l.At("cbValidinyears").Top, l.At("cbSpelling").Top + 375 + 163);
  EXPECT_EQ(l.At("cbVNF").Top, l.At("cbValidinyears").Top + 375 + 163);
  EXPECT_EQ(l.At("tbEdit").Top, l.At("cbVNF").Top + 375 + 163);
  EXPECT_EQ(l.At("cbOk").Top, l.At("tbEdit").Top + 375 + 163);
  EXPECT_EQ(l.At("cbCancel").Top, l.At("cbOk").Top);
  // The button row is 420 high, not 375, which puts the status at 2853 + 420 + 163 = 3436.
  EXPECT_EQ(l.At("lbStatus").Top, l.At("cbOk").Top + 420 + 163);
  // Sharing the space among eight whole gaps can leave up to 7 twips over, and these end up below
  // the last row.
  const int below = 4095 - (l.At("lbStatus").Top + l.At("lbStatus").Height);
  EXPECT_GE(below, 163);
  EXPECT_LE(below, 163 + 7);
  // Lefts and widths stay.
  for (const auto& entry : design.Entries) {
    EXPECT_EQ(l.At(entry.Name).Left, entry.Position.Left) << entry.Name;
    EXPECT_EQ(l.At(entry.Name).Width, entry.Position.Width) << entry.Name;
  }
}

TEST(FitWindowToScreen, WithoutExcessTheGapIsTheDesignSpacing) {
  // Fitted is true even with nothing to take away, since ShortScreen keeps the screen a twip lower
  // than the window.
  const FitResult fit = FitWindowToScreen(DesignLayout(), ShortScreen(0));
  ASSERT_TRUE(fit.Fitted);
  EXPECT_EQ(fit.Gap, 238);
}

TEST(FitWindowToScreen, HalvesRoundToEven) {
  // The telling case: rounding halves up would give 3, while 3.5 gives 4 under both rules.
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(7.4), 7);
}

TEST(GrowLayout, TheDesignSizeKeepsEveryPosition) {
  const WindowLayout design = DesignLayout();
  const WindowLayout same = GrowLayout(design, DesignClientWidth, DesignClientHeight);
  for (const auto& entry : design.Entries) EXPECT_EQ(same.At(entry.Name), entry.Position);
  // Both sizes lie below the design's, so growth stops at zero and never turns into shrinking.
  const WindowLayout smaller = GrowLayout(design, 5000, 5000);
  for (const auto& entry : design.Entries) EXPECT_EQ(smaller.At(entry.Name), entry.Position);
}

TEST(GrowLayout, ListsGrowTheEditorKeepsItsWidthAtTheRightEdge) {
  const WindowLayout d = DesignLayout();
  const int dx = 8025, dy = 3000;  // twice as wide left of the editor (Frame3 at 8025)
  const WindowLayout g = GrowLayout(d, DesignClientWidth + dx, DesignClientHeight + dy);
  for (const char* name : {"lvAlpha", "lvVariations", "LvChanges"}) {
    EXPECT_EQ(g.At(name).Height, d.At(name).Height + dy) << name;
    // Widths are scaled, here by (8025 + 8025) / 8025 = 2, and rounding to whole twips may cost
    // one.
    EXPECT_NEAR(g.At(name).Width, 2 * d.At(name).Width, 1) << name;
    EXPECT_EQ(g.At(name).Top, d.At(name).Top) << name;
  }
  for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
    EXPECT_EQ(g.At(name).Left, d.At(name).Left + dx) << name;
    EXPECT_EQ(g.At(name).Width, d.At(name).Width) << name;
    EXPECT_EQ(g.At(name).Top, d.At(name).Top) << name;
  }
  for (const char* name : {"Frame4", "Frame5", "Frame6", "lbComments", "lbWhyError", "lbApplyTo"})
    EXPECT_EQ(g.At(name).Top, d.At(name).Top + dy) << name;
  // Takes the whole extra width instead of doubling as the lists do.
  EXPECT_EQ(g.At("lvComments").Width, d.At("lvComments").Width + dx);
  EXPECT_EQ(g.At("lvComments").Top, d.At("lvComments").Top + dy);
  // Nothing left of the editor reaches into it, and the lists do not overlap.
  EXPECT_LT(g.At("lvAlpha").Left + g.At("lvAlpha").Width, g.At("lvVariations").Left);
  // Strictly less, so lists whose edges merely touch fail as well.
  EXPECT_LT(g.At("lvVariations").Left + g.At("lvVariations").Width, g.At("LvChanges").Left);
  EXPECT_LT(g.At("LvChanges").Left + g.At("LvChanges").Width, g.At("Frame1").Left);
  EXPECT_LT(g.At("Frame6").Left + g.At("Frame6").Width, g.At("Frame3").Left);
  // Inside the frames nothing moves.
  EXPECT_EQ(g.At("cbOpen"), d.At("cbOpen"));
  // Its position counts from its frame, so it travels with the frame while its own numbers stay
  // the same.
  EXPECT_EQ(g.At("tbEdit"), d.At("tbEdit"));
}

}  // namespace
}  // namespace quorvin
