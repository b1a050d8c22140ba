#pragma once
// Small helpers for window tests: controls by object name, clicks a user could
// make, screenshots.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace quorvin::testing {

void ReportMissingWidget(const QWidget& root, const QString& objectName);

// The named child, or nullptr with a test failure when there is none.
template <class T>
T* FindWidget(QWidget& root, const QString& objectName) {
  T* widget = root.findChild<T*>(objectName);
  if (widget == nullptr) ReportMissingWidget(root, objectName);
  return widget;
}

// The control of that object name in root's own window (not in a dialog
// that root happens to parent), typed; nullptr with a test failure when there
// is none. Written in place of a member: Ctl<QLineEdit>(w, "tbEdit").
template <class T>
T* Ctl(QWidget& root, const char* objectName) {
  const QString name = QLatin1String(objectName);
  for (T* widget : root.findChildren<T*>(name)) {
    if (widget->window() == root.window()) return widget;
  }
  ReportMissingWidget(root, name);
  return nullptr;
}

// The named button, only when a user could press it: it exists, is shown
// (its window too) and is enabled. Otherwise nullptr and a test failure.
QPushButton* FindButton(QWidget& root, const QString& objectName);
// Clicks the named button with the mouse after the checks of FindButton;
// false when it could not be clicked.
bool ClickButton(QWidget& root, const QString& objectName);

// The visible buttons' captions, in the order the window made them.
QStringList VisibleButtonCaptions(const QWidget& root);

// Renders the widget as it is now to folder/name.png (".png" added when the
// name has no suffix), making the folder when needed. False when it could not
// be written.
bool SaveScreenshot(QWidget& widget, const QString& folder, const QString& name);

// Acts on modal windows that a call under test runs with exec(): each action
// runs in turn on the modal window as it next appears (the same dialog shown
// again counts as appearing again). Keep it alive across the call.
class ModalScript : public QObject {
 public:
  using Action = std::function<void(QWidget&)>;
  explicit ModalScript(std::vector<Action> actions);
  ~ModalScript() override;
  // Whether every action has run.
  bool Done() const { return next_ >= actions_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Tick();

  std::vector<Action> actions_;
  size_t next_ = 0;
  QPointer<QWidget> acted_;  // the window of the last action, until it hides
  QTimer timer_;
};

}  // namespace quorvin::testing

namespace quorvin {
using testing::Ctl;
}  // namespace quorvin
