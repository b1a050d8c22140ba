/*
 * Passes core's messages on to the message box service, converting the text to a QString and the
 * icon to a style value. No title is given, so the application's own is shown.
 */
#include "platform/message_box.h"

#include "platform/text_codec.h"

namespace quorvin {

QString ApplicationTitle() { return QStringLiteral("veVuro"); }

int IconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical:
      return MsgCritical;
    case MessageIcon::Question:
      return MsgQuestion;
    case MessageIcon::Exclamation:
      return MsgExclamation;
    case MessageIcon::Information:
      return MsgInformation;
    case MessageIcon::None:
      break;
  }
  return 0;
}

void BoxMessages::ShowMessage(const std::string& sPrompt, MessageIcon icon) {
  // Adding MsgOkOnly, which is 0, leaves the icon's value alone: an exclamation gives 48.
  box_.MsgBox(ToQString(sPrompt), MsgOkOnly + IconStyle(icon));
}

}  // namespace quorvin
