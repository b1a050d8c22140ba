#pragma once
// The one seam through which the program's own modal windows (the report
// window, the custom message box) are shown, so a test can read what they show
// and press their buttons.

class QDialog;

namespace quorvin {

class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  // Shows the dialog modally and returns when it has closed.
  virtual void RunModal(QDialog& dialog) = 0;
};

}  // namespace quorvin
