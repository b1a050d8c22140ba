/*
 * Converts layout measures and colours to Qt's, with twips scaled by the primary screen's logical
 * DPI, looked up at each call.
 */
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quorvin {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPixelWithoutScreen = 15.0;  // 96 DPI
}  // namespace

double TwipsPerPixel() {
  // Without a GUI application there is no screen to ask, and the fixed scale applies.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  if (screen == nullptr || screen->logicalDotsPerInchX() <= 0) return kTwipsPerPixelWithoutScreen;
  return kTwipsPerInch / screen->logicalDotsPerInchX();
}

int TwipsToPixelsAt(int twips, double twipsPerPixel) {
  // At 15 twips a pixel, 100 twips are 6.67 and become 7 pixels.
  return static_cast<int>(std::lround(twips / twipsPerPixel));
}

int TwipsToPixels(int twips) { return TwipsToPixelsAt(twips, TwipsPerPixel()); }

// Red is the low byte: 0x0000FF is pure red.
QColor ToQColor(uint32_t bbggrr) {
  return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

}  // namespace quorvin
