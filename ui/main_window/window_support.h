#pragma once
// Small pieces that the window's commands share: the settings that remember
// folders, backgrounds, the controls the panels take, the hourglass, and
// event hooks.

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

// Where the last folders used are remembered.
inline QString SettingsApp() { return QStringLiteral("VEVuro"); }
inline QString PathsSection() { return QStringLiteral("Paths"); }
inline QString InFileKey() { return QStringLiteral("InFile"); }
inline QString ProcessFileKey() { return QStringLiteral("ProcessFile"); }

inline void SetBackground(QWidget& widget, QPalette::ColorRole role, uint32_t colour) {
  QPalette palette = widget.palette();
  palette.setColor(role, ToQColor(colour));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

inline void PaintLabel(QLabel& label, uint32_t colour) {
  SetBackground(label, QPalette::Window, colour);
}

// The window's control of that object name, made from the control table
// (window_layout.h). Each panel takes its own once, when it is made, and is
// from then on the only code that reaches them.
template <class T>
T& TakeControl(QWidget& form, const char* name) {
  T* control = form.findChild<T*>(QLatin1String(name));
  assert(control != nullptr && "the control table makes every control");
  return *control;
}

// The hourglass on the main window while it works; the dialogs and messages
// that come up meanwhile keep the normal pointer.
class BusyPointer {
 public:
  explicit BusyPointer(QWidget& window) : window_(window) { window_.setCursor(Qt::WaitCursor); }
  ~BusyPointer() { window_.unsetCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  QWidget& window_;
};

// Sees the events of one object before it does; the hook returns true to
// keep an event from it. Owned by the object it watches.
class EventHook : public QObject {
 public:
  EventHook(QObject& watched, std::function<bool(QEvent*)> hook)
      : QObject(&watched), hook_(std::move(hook)) {
    watched.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return watched == parent() && hook_(event);
  }

 private:
  std::function<bool(QEvent*)> hook_;
};

// Reports the user's choice in a list: a selection change the user made (the
// program's own block the selection model's signals), with the current row
// or -1 for none, and a click on a row already chosen, with its row, as a
// click would. The press that changed the selection reports it once, not
// again for its click. Owned by whoever it reports to, so it goes with them;
// set the view's model first.
class ListChoice : public QObject {
 public:
  ListChoice(QAbstractItemView& view, QObject& owner, std::function<void(int)> chosen)
      : QObject(&owner), view_(view), chosen_(std::move(chosen)) {
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
      changedInPress_ = true;
      chosen_(view_.currentIndex().isValid() ? view_.currentIndex().row() : -1);
    });
    connect(&view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
      if (!changedInPress_) chosen_(index.row());
      changedInPress_ = false;
    });
    view.viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched == view_.viewport())
      changedInPress_ = false;
    return false;
  }

 private:
  QAbstractItemView& view_;
  std::function<void(int)> chosen_;
  bool changedInPress_ = false;
};

}  // namespace quorvin
