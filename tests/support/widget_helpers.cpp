/*
 * Finds, presses and photographs controls for window tests, turning a failed lookup into a test
 * failure at the spot. A click goes through FindButton first, so a hidden or disabled button is
 * reported and not pressed. ModalScript covers windows run with exec(): its timer keeps firing in
 * the nested event loop, Tick runs the next action, and the event filter frees it for another
 * window once that one hides.
 */
#include "tests/support/widget_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QtTest/QTest>
#include <utility>

namespace quorvin::testing {

namespace {
std::string Std(const QString& text) { return text.toStdString(); }
}  // namespace

void ReportMissingWidget(const QWidget& root, const QString& objectName) {
  ADD_FAILURE() << "no widget \"" << Std(objectName) << "\" in \"" << Std(root.objectName())
                << "\" (" << root.metaObject()->className() << ")";
}

QPushButton* FindButton(QWidget& root, const QString& objectName) {
  QPushButton* button = FindWidget<QPushButton>(root, objectName);
  if (button == nullptr) return nullptr;
  if (!button->isVisible()) {
    ADD_FAILURE() << "button \"" << Std(objectName) << "\" is not visible";
    return nullptr;
  }
  if (!button->isEnabled()) {
    ADD_FAILURE() << "button \"" << Std(objectName) << "\" is not enabled";
    return nullptr;
  }
  return button;
}

bool ClickButton(QWidget& root, const QString& objectName) {
  QPushButton* button = FindButton(root, objectName);
  if (button == nullptr) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

QStringList VisibleButtonCaptions(const QWidget& root) {
  QStringList captions;
  for (const QPushButton* button : root.findChildren<QPushButton*>())
    if (button->isVisible()) captions << button->text();
  return captions;
}

bool SaveScreenshot(QWidget& widget, const QString& folder, const QString& name) {
  // Pictures are written only when asked for (./test.sh --screenshots sets
  // QUORVIN_SCREENSHOTS); otherwise the window is still rendered.
  const QPixmap picture = widget.grab();
  // Without the variable the result tells whether rendering gave a picture, and no folder is made.
  if (qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS")) return !picture.isNull();
  if (!QDir().mkpath(folder)) return false;
  QString fileName = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
  return picture.save(QDir(folder).filePath(fileName));
}

ModalScript::ModalScript(std::vector<Action> actions) : actions_(std::move(actions)) {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.start();
}

ModalScript::~ModalScript() {
  if (acted_) acted_->removeEventFilter(this);
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
  if (watched == acted_ && event->type() == QEvent::Hide) {
    acted_->removeEventFilter(this);
    acted_ = nullptr;
  }
  return false;
}

void ModalScript::Tick() {
  if (acted_ || Done()) return;
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) return;
  // The window is marked and filtered before the action runs, because the action may close it at
  // once and its Hide event must be seen.
  acted_ = window;
  window->installEventFilter(this);
  // The index moves on first, so a Tick from an event loop nested in the action finds the
  // following action.
  Action action = actions_[next_++];
  action(*window);
  if (Done()) timer_.stop();
}

}  // namespace quorvin::testing
