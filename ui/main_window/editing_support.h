#pragma once
// Small pieces that the editing commands share: core's messages shown in the
// window's message box, the warning line's background, and event hooks.

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPalette>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/user_messages.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

// What core tells the user (the undo history's error messages), as message
// boxes with an OK button and the program's title.
class BoxMessages : public UserMessages {
 public:
  explicit BoxMessages(MessageBoxService& box) : box_(box) {}
  void ShowMessage(const std::string& sPrompt, MessageIcon icon) override {
    int style = MsgOkOnly;
    switch (icon) {
      case MessageIcon::Critical:
        style += MsgCritical;
        break;
      case MessageIcon::Question:
        style += MsgQuestion;
        break;
      case MessageIcon::Exclamation:
        style += MsgExclamation;
        break;
      case MessageIcon::Information:
        style += MsgInformation;
        break;
      case MessageIcon::None:
        break;
    }
    box_.MsgBox(ToQString(sPrompt), style);
  }

 private:
  MessageBoxService& box_;
};

inline void PaintLabel(QLabel& label, uint32_t colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  label.setPalette(palette);
  label.setAutoFillBackground(true);
}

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

}  // namespace quorvin
