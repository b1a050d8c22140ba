// The window modes applied to the panels, and the editor's marker boxes.

#include "platform/text_codec.h"
#include "ui/main_window/change_panel.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/editor_column.h"
#include "ui/main_window/file_buttons.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_panel.h"
#include "ui/main_window/window_modes.h"

namespace quorvin {

void Form1::RefreshControls() {
  const std::optional<ControlStates> states =
      ControlStatesFor(state_.EditMode, document_.FileChanged, changes_->ListState());
  if (!states) return;  // a value the table does not know changes nothing
  // However this refresh ends, a window around this one may show more.
  struct ShownAtEnd {
    Form1& window;
    ~ShownAtEnd() { emit window.DocumentShown(); }
  } shownAtEnd{*this};

  variations_->ApplyStates(*states);
  editor_->ApplyStates(*states);
  files_->ApplyStates(*states);
  changes_->ApplyStates(*states);
  districts_->ApplyStates(*states);
}

void Form1::ClearEditControls() {
  const SuppressEventsGuard quiet(state_);
  editor_->ClearAll();
}

void Form1::RefreshMarkerBoxes() {
  const MarkerBoxTicks ticks = MarkerBoxesFor(editor_->TextBytes());
  const SuppressEventsGuard quiet(state_);
  editor_->ShowTicks(ticks);
}

void Form1::ClearChangeTicks() { changes_->ClearTicks(); }

}  // namespace quorvin
