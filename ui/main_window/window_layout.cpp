/*
 * Holds the design positions of the main window's controls in twips and works out new ones for a
 * small screen or an enlarged window. DesignLayout copies the positions from the fixed table into
 * a WindowLayout, FitWindowToScreen shortens such a layout, and GrowLayout widens and heightens
 * one from a base. These functions only compute: each returns a new layout and touches no widget.
 * Controls are found by name, so a name used in the arithmetic must match the table.
 */
#include "ui/main_window/window_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace quorvin {

namespace {

// The three bytes of each of these colours are equal, so red-first and blue-first readings give
// the same colour.
constexpr uint32_t kLightGrey = 0xE0E0E0;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kWhite = 0xFFFFFF;

using K = ControlKind;

}  // namespace

// Built on the first call and kept for the life of the program, so references into it stay good.
// Rectangles read left, top, width, height. A control that names a frame is placed relative to
// that frame, so moving the frame carries it along and the arithmetic below need not touch it.
const std::vector<ControlEntry>& MainWindowControls() {
  static const std::vector<ControlEntry> controls = {
      {"Label1", K::Label, "Districts", "", {630, 120, 1545, 285}, kLightGrey},
      {"Label2", K::Label, "Variations", "", {3390, 120, 1470, 285}, kLightGrey},
      {"Label3", K::Label, "Change File", "", {5940, 120, 1545, 285}, kLightGrey},
      {"lvAlpha", K::ListView, "", "", {90, 480, 2625, 5610}, std::nullopt},
      {"lvVariations", K::ListView, "", "", {2865, 480, 2430, 5610}, std::nullopt},
      {"LvChanges", K::CheckListView, "", "", {5460, 480, 2445, 5610}, std::nullopt},
      {"Frame1", K::Frame, "", "", {8040, 480, 2415, 4695}, kLightGrey},
      {"Frame2", K::Frame, "", "", {8040, 5160, 2415, 735}, kLightGrey},
      {"Frame3", K::Frame, "", "", {8025, 5880, 2415, 1635}, kLightGrey},
      {"Frame4", K::Frame, "", "", {90, 6150, 2715, 1170}, kGrey},
      {"Frame5", K::Frame, "", "", {2895, 6135, 2445, 1155}, kGrey},
      {"Frame6", K::Frame, "", "", {5460, 6135, 2550, 1140}, kGrey},
      {"lbComments", K::ListBox, "", "", {105, 7380, 2625, 450}, kGrey},
      {"lbWhyError", K::Label, "", "", {2925, 7275, 2385, 630}, kGrey},
      {"lbApplyTo", K::Label, "", "", {5475, 7305, 2505, 285}, kGrey},
      {"lvComments", K::ListView, "", "", {45, 7980, 10365, 765}, std::nullopt},

      {"cbVariation", K::CheckBox, "Variation", "Frame1", {240, 360, 1335, 375}, kLightGrey},
      {"cbSpelling", K::CheckBox, "Spelling Mistake", "Frame1", {240, 960, 1695, 375}, kLightGrey},
      {"cbValidinyears",
       K::CheckBox,
       "Only valid in year",
       "Frame1",
       {240, 1560, 1695, 375},
       kLightGrey},
      {"cbVNF",
       K::CheckBox,
       "Only if Volume matches",
       "Frame1",
       {240, 2160, 2055, 375},
       kLightGrey},
      {"tbEdit", K::TextBox, "", "Frame1", {120, 2880, 2055, 375}, kGrey},
      {"cbOk", K::Button, "Ok", "Frame1", {120, 3480, 915, 420}, kWhite},
      {"cbCancel", K::Button, "Cancel", "Frame1", {1260, 3480, 915, 420}, kWhite},
      {"lbStatus", K::Label, "", "Frame1", {120, 4080, 2055, 495}, kGrey},
      {"lbSelectCount", K::Label, "", "Frame2", {120, 240, 2175, 285}, kGrey},
      {"lbUndo", K::Label, "", "Frame3", {120, 240, 2175, 525}, kGrey},
      {"cbUndo", K::Button, "Undo", "Frame3", {840, 1005, 795, 420}, kWhite},
      {"cbOpen", K::Button, "Open File", "Frame4", {75, 180, 795, 420}, kWhite},
      {"btnProcess", K::Button, "Process File", "Frame4", {945, 180, 795, 420}, kWhite},
      {"cbSave", K::Button, "Save", "Frame4", {1830, 180, 795, 420}, kWhite},
      {"cbCompleteCheck",
       K::Button,
       "Complete Variation Check",
       "Frame4",
       {150, 720, 2295, 375},
       kWhite},
      {"cbDelete", K::Button, "Delete", "Frame5", {60, 180, 720, 420}, kWhite},
      {"cbAdd", K::Button, "Add", "Frame5", {855, 180, 720, 420}, kWhite},
      {"cbShriek", K::Button, "Add !", "Frame5", {1650, 180, 720, 420}, kWhite},
      {"cbSaveVariations",
       K::Button,
       "Save Selected Variations",
       "Frame5",
       {60, 660, 1500, 420},
       kWhite},
      {"cbDate", K::Button, "Add Date%", "Frame5", {1650, 660, 720, 420}, kWhite},
      {"cbApplySelected", K::Button, "Apply Selected", "Frame6", {60, 150, 750, 420}, kWhite},
      {"cbClearSel", K::Button, "Clear", "Frame6", {900, 150, 750, 420}, kWhite},
      {"cbApplyAll", K::Button, "Apply All", "Frame6", {1740, 150, 750, 420}, kWhite},
      {"cbApplySelSpell", K::Button, "as Spelling", "Frame6", {60, 630, 750, 420}, kWhite},
      {"cbEditSel", K::Button, "Edit", "Frame6", {900, 630, 750, 420}, kWhite},
      {"cbApplyAllSpell", K::Button, "as Spelling", "Frame6", {1740, 630, 750, 420}, kWhite},
  };
  return controls;
}

// An unknown name is an ordinary answer here, nullptr, whereas WindowLayout::At treats it as the
// caller's fault.
const ControlEntry* FindControlEntry(std::string_view name) {
  for (const ControlEntry& control : MainWindowControls()) {
    if (control.Name == name) return &control;
  }
  return nullptr;
}

// The reference points into Entries, so adding entries may leave it dangling.
TwipsRect& WindowLayout::At(std::string_view name) {
  for (Entry& entry : Entries) {
    if (entry.Name == name) return entry.Position;
  }
  // The names are the window's own, fixed at compile time; an unknown one is a
  // fault in the caller.
  assert(false && "no control of that name");
  static TwipsRect nowhere;
  // Where asserts are compiled out, the caller gets this shared rectangle. It is zeroed on each
  // such call, so nothing written through an earlier reference is read back.
  nowhere = TwipsRect{};
  return nowhere;
}

const TwipsRect& WindowLayout::At(std::string_view name) const {
  // Casting const away is harmless to the layout, since the other overload only searches Entries
  // and changes none of them.
  return const_cast<WindowLayout&>(*this).At(name);
}

WindowLayout DesignLayout() {
  WindowLayout layout;
  for (const ControlEntry& control : MainWindowControls()) {
    layout.Entries.push_back({std::string(control.Name), control.Position});
  }
  return layout;
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Takes the excess height out of the lists and the editor frame, and moves what stands below them
// up by the same amount. A window no taller than the screen gets its layout back unchanged, with
// Fitted left as it was.
FitResult FitWindowToScreen(const WindowLayout& layout, const ScreenMetrics& screen) {
  FitResult fit;
  fit.Layout = layout;
  if (screen.WindowOuterHeight <= screen.ScreenHeight) return fit;

  fit.Fitted = true;
  fit.Usable = RoundHalfEven(screen.TwipsPerPixelY * screen.FullScreenClientHeightPixels);
  fit.CaptionHeight = RoundHalfEven(screen.TwipsPerPixelY * screen.CaptionHeightPixels);
  // The test above uses the whole screen height, but the cut is measured against the usable
  // height, so a window just too tall loses more than its overhang.
  fit.Excess = screen.WindowOuterHeight - fit.Usable;
  WindowLayout& l = fit.Layout;

  for (const char* name : {"lvAlpha", "LvChanges", "lvVariations", "Frame1"}) {
    l.At(name).Height -= fit.Excess;
  }
  for (const char* name : {"Frame2", "Frame3", "Frame4", "Frame5", "Frame6"}) {
    l.At(name).Top -= fit.Excess;
  }

  // The editor's seven rows, evenly spaced in the shorter frame: one gap above
  // each row and one below the last.
  const int total = l.At("cbSpelling").Height + l.At("cbValidinyears").Height +
                    l.At("cbVariation").Height + l.At("cbVNF").Height + l.At("tbEdit").Height +
                    l.At("cbOk").Height + l.At("lbStatus").Height;
  // With the design heights the rows total 2790. An excess of 800 leaves Frame1 3895 high, so the
  // gap is 1105 / 8 = 138, and cbVariation starts at 138, cbSpelling at 138 + 375 + 138 = 651.
  // Frame1 must already be shortened when this is read. Whole-number division leaves up to 7 twips
  // over below the last row.
  fit.Gap = (l.At("Frame1").Height - total) / 8;
  int top = fit.Gap;
  const char* rows[] = {"cbVariation", "cbSpelling", "cbValidinyears", "cbVNF", "tbEdit", "cbOk"};
  for (const char* name : rows) {
    l.At(name).Top = top;
    top += l.At(name).Height + fit.Gap;
  }
  // Cancel shares Ok's row, which is why its height is not in the total; lbStatus is the seventh
  // row.
  l.At("cbCancel").Top = l.At("cbOk").Top;
  l.At("lbStatus").Top = l.At("cbOk").Top + l.At("cbOk").Height + fit.Gap;

  for (const char* name : {"lbComments", "lbWhyError", "lbApplyTo", "lvComments"}) {
    l.At(name).Top -= fit.Excess;
  }
  fit.WindowHeight = fit.Usable + fit.CaptionHeight;
  l.ClientHeight -= fit.Excess;
  return fit;
}

// Works from base and never from an earlier result, so repeated resizing adds up no rounding. A
// size below the base counts as the base size: the layout grows but does not shrink.
WindowLayout GrowLayout(const WindowLayout& base, int width, int height) {
  WindowLayout l = base;
  const int dx = std::max(0, width - base.ClientWidth);
  const int dy = std::max(0, height - base.ClientHeight);
  l.ClientWidth = base.ClientWidth + dx;
  l.ClientHeight = base.ClientHeight + dy;
  if (dx == 0 && dy == 0) return l;

  // The columns left of the editor stretch evenly: a position x there moves
  // to x + dx * x / editorLeft, so each list keeps its share of the width.
  const int editorLeft =
      std::min({base.At("Frame1").Left, base.At("Frame2").Left, base.At("Frame3").Left});
  // The design's editorLeft is 8025. With dx = 1605 each position grows by a fifth: lvAlpha's left
  // edge goes from 90 to 108 and its right edge from 2715 to 3258, making it 3150 wide.
  auto stretch = [&](int x) {
    return x + static_cast<int>(std::lround(static_cast<double>(dx) * x / editorLeft));
  };

  for (const char* name : {"lvAlpha", "lvVariations", "LvChanges"}) {
    TwipsRect& r = l.At(name);
    // Both edges are stretched and the width taken from them, so rounding cannot make a list drift
    // from its neighbours. The right edge must be computed before Left is overwritten.
    const int right = stretch(r.Left + r.Width);
    r.Left = stretch(r.Left);
    r.Width = right - r.Left;
    r.Height += dy;
  }
  for (const char* name : {"Label1", "Label2", "Label3"}) {
    l.At(name).Left = stretch(l.At(name).Left);
  }
  // These move with their column and keep their width; only the lists above them widen.
  for (const char* name : {"Frame4", "Frame5", "Frame6", "lbComments", "lbWhyError", "lbApplyTo"}) {
    TwipsRect& r = l.At(name);
    r.Left = stretch(r.Left);
    r.Top += dy;
  }
  // The editor column keeps its size and shifts by the full dx, which is where stretch would put a
  // position at editorLeft.
  for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
    l.At(name).Left += dx;
  }
  // The comments list runs under all the columns, so it takes the whole extra width while its left
  // edge stays.
  TwipsRect& comments = l.At("lvComments");
  comments.Top += dy;
  comments.Width += dx;
  return l;
}

}  // namespace quorvin
