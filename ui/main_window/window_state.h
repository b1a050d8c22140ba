#pragma once
// What the main window keeps between its handlers beside the document it
// shows: the mode, the guard of its own change notifications, the selection
// in its lists and the widths of the district list's columns.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/main_window/window_modes.h"

namespace quorvin {

struct WindowState {
  int16_t EditMode = ModeNoFile;
  // While true, the change handling of tbEdit and the click handling of
  // cbSpelling and cbVariation do nothing: the program is setting them.
  bool SuppressEvents = false;
  // The slot loaded into the editor, 0 when none.
  int32_t CurrentVariation = 0;
  // The ticked rows of the change list, as "Selected=" shows them.
  int32_t TickedChangeCount = 0;
  // The change file read last.
  std::string ChangeFileName;
  // The district list's column widths in twips; index 0 unused.
  std::vector<int32_t> ColumnWidths;
};

}  // namespace quorvin
