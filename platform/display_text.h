#pragma once
// Text from the files as the dialogs show it. A line of a district file can be
// megabytes long: a label takes minutes to lay it out, wider than any screen.
// Shown, each line is cut after MaxShownLineLength characters and ends with
// "…"; what the program keeps and compares is never cut.

#include <QString>

namespace quorvin {

inline constexpr qsizetype MaxShownLineLength = 1000;

// Lines end at CR LF, LF or CR, which are kept as they are.
QString LimitLineLengths(const QString& text, qsizetype maxLength = MaxShownLineLength);

}  // namespace quorvin
