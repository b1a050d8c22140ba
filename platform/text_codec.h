#pragma once
// Code-page bytes to QString and back: the window's edge.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace quorvin {

QString ToQString(std::string_view bytes);
// Nothing when the text holds a character the code page cannot hold.
std::optional<std::string> FromQString(const QString& text);
// For texts that came from ToQString or are known to fit (paths typed by the
// program itself); a character without a byte becomes "?".
std::string FromQStringLossy(const QString& text);

}  // namespace quorvin
