#pragma once
// Twips and 0x00BBGGRR colours, as the layouts give them.

#include <QColor>
#include <cstdint>

namespace quorvin {

// Pixels at 1440 twips per inch on the screen's logical DPI (15 twips a
// pixel at 96 DPI).
int TwipsToPixels(int twips);
double TwipsPerPixel();
// The same at a given scale, for layouts computed before a screen exists.
int TwipsToPixelsAt(int twips, double twipsPerPixel);
QColor ToQColor(uint32_t bbggrr);

}  // namespace quorvin
