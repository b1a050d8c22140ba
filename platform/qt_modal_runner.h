#pragma once
// The program's own modal windows, run with QDialog::exec.

#include "platform/modal_runner.h"

namespace quorvin {

class QtModalRunner : public ModalRunner {
 public:
  void RunModal(QDialog& dialog) override;
};

}  // namespace quorvin
