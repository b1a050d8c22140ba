#pragma once
// The main window's controls as data: name, kind, caption, container, design
// position in twips and background; the one-time fit to a short screen; and
// the growth of the layout when the user makes the window larger.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

enum class ControlKind {
  Label,
  ListView,
  CheckListView,
  Frame,
  ListBox,
  CheckBox,
  TextBox,
  Button
};

struct TwipsRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

struct ControlEntry {
  std::string_view Name;
  ControlKind Kind;
  std::string_view Caption;
  std::string_view Container;          // empty: on the window itself
  TwipsRect Position;                  // relative to the container
  std::optional<uint32_t> Background;  // 0x00BBGGRR; none: the toolkit's own
};

inline constexpr int DesignClientWidth = 10485;
inline constexpr int DesignClientHeight = 8805;
inline constexpr uint32_t WindowBackground = 0xC0C0C0;

// Every control of the window, frames before what they hold.
const std::vector<ControlEntry>& MainWindowControls();
// The named control; nullptr when there is none.
const ControlEntry* FindControlEntry(std::string_view name);

// Positions by control name, relative to each control's container.
struct WindowLayout {
  struct Entry {
    std::string Name;
    TwipsRect Position;
  };
  std::vector<Entry> Entries;
  int ClientWidth = DesignClientWidth;
  int ClientHeight = DesignClientHeight;

  TwipsRect& At(std::string_view name);
  const TwipsRect& At(std::string_view name) const;
};
WindowLayout DesignLayout();

// What the fit needs of the screen, in twips and pixels.
struct ScreenMetrics {
  int WindowOuterHeight = 0;  // twips
  int ScreenHeight = 0;       // twips
  double TwipsPerPixelY = 15;
  int FullScreenClientHeightPixels = 0;
  int CaptionHeightPixels = 0;
};

struct FitResult {
  bool Fitted = false;  // false: the design layout stays
  int Excess = 0;
  int Usable = 0;
  int CaptionHeight = 0;
  int Gap = 0;
  int WindowHeight = 0;  // outer height after the fit: Usable + CaptionHeight
  WindowLayout Layout;
};

// Rounds to a whole number, halves to even.
int RoundHalfEven(double value);

// The fit of a window too tall for its screen: the lists and the editor frame
// lose the excess height, what stands under them moves up, and the editor's
// rows are spaced evenly in the shorter frame.
FitResult FitWindowToScreen(const WindowLayout& layout, const ScreenMetrics& screen);

// The layout for a client area of width x height twips grown from base (the
// design or fitted layout): the three lists grow taller and share the extra
// width in proportion, what stands under them moves down with them, the
// comments list grows wider, and the editor column keeps its width at the right
// edge. Sizes below the base's give the base.
WindowLayout GrowLayout(const WindowLayout& base, int width, int height);

}  // namespace quorvin
