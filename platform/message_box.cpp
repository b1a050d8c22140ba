#include "platform/message_box.h"

namespace quorvin {

QString ApplicationTitle() { return QStringLiteral("veVuro"); }

}  // namespace quorvin
