// Nothing lost: the recovery file of the unsaved changes, and the district
// file changed on disk by another program while it was open.

#include <QEvent>
#include <QStatusBar>
#include <utility>

#include "core/district_file.h"
#include "core/recovery_file.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/recovery_keeper.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

constexpr int kStatusMilliseconds = 20000;

}  // namespace

void Form1::CreateUnsavedWork() {
  recovery_ = new RecoveryKeeper(document_, platform_, this);
  connect(recovery_, &RecoveryKeeper::WriteFailed, this, [this](const QString& sReason) {
    ShowStatus(QStringLiteral("The unsaved changes could not be kept for recovery: ") + sReason);
  });

  // The window's controls stand where they were designed: the status bar
  // comes up over the foot of the window only while it has something to say.
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setAutoFillBackground(true);
  statusBar_->hide();
  connect(statusBar_, &QStatusBar::messageChanged, this,
          [this](const QString& sText) { statusBar_->setVisible(!sText.isEmpty()); });

  new EventHook(*this, [this](QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
      const QString notice = fileWatch_.NoticeOnReturn();
      if (!notice.isEmpty()) ShowStatus(notice);
    }
    return false;
  });
}

void Form1::UseStatusBar(QStatusBar& bar) {
  // A window around this one has room for its bar below the controls: the
  // messages go there, and nothing comes up over the foot of this one.
  if (statusBar_ == &bar) return;
  delete statusBar_;
  statusBar_ = &bar;
}

void Form1::PlaceStatusBar() {
  // Only the bar that stands over this window's foot is placed here.
  if (statusBar_ == nullptr || statusBar_->parentWidget() != this) return;
  const int barHeight = statusBar_->sizeHint().height();
  statusBar_->setGeometry(0, height() - barHeight, width(), barHeight);
  statusBar_->raise();
}

void Form1::ShowStatus(const QString& sText) {
  statusBar_->showMessage(sText, kStatusMilliseconds);
  PlaceStatusBar();
}

void Form1::NoteUnsavedChange() { recovery_->NoteChange(lastDistrictPath_); }

std::optional<std::string> Form1::RecoveredRecordsOf(const QString& sPath) {
  // Chosen already, at start-up.
  if (recoveredRecords_) return std::exchange(recoveredRecords_, std::nullopt);
  const std::optional<RecoveryRecord> record = recovery_->Offered(sPath);
  if (!record || recovery_->Ask(*record, this) != RecoveryKeeper::Answer::Recover) {
    return std::nullopt;
  }
  return record->Bytes;
}

void Form1::RememberOpenedFile(const QString& sPath, bool bRecovered) {
  if (bRecovered) {
    // The recovered records are unsaved changes of the district file; its
    // recovery stays until they are saved or let go.
    fileWatch_.RememberFromDisk(sPath);
    document_.FileChanged = true;
    NoteUnsavedChange();
  } else if (document_.FileBytes) {
    fileWatch_.Remember(sPath,
                        std::string_view(document_.FileBytes->data(), document_.FileBytes->size()));
  } else {
    fileWatch_.RememberFromDisk(sPath);
  }
}

void Form1::OfferRecoveryAtStart() {
  const std::vector<RecoveryRecord> offered = recovery_->AllOffered();
  if (offered.empty()) return;
  const RecoveryRecord& newest = offered.front();
  if (recovery_->Ask(newest, this) != RecoveryKeeper::Answer::Recover) return;
  recoveredRecords_ = newest.Bytes;
  OpenFileAtStart(PathText(newest.DistrictPath));
}

}  // namespace quorvin
