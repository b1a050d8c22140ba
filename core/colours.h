/*
 * Colour values with red in the lowest byte and blue in the highest of the three, the reverse of
 * the usual web order.
 */
#pragma once
// Colours as 0x00BBGGRR values.

#include <cstdint>

namespace quorvin {

inline constexpr uint32_t ColourInvalid = 236;            // red
// 0x0066CC: red 0xCC, green 0x66, no blue.
inline constexpr uint32_t ColourWarning = 26316;          // brown
inline constexpr uint32_t ColourDuplicate = 0xFF0000;     // blue
inline constexpr uint32_t ColourUnusualCapitals = 32768;  // green
inline constexpr uint32_t ColourHeadingRow = 49152;       // green
inline constexpr uint32_t ColourBlack = 0;
inline constexpr uint32_t ColourGrey = 0xC0C0C0;
inline constexpr uint32_t ColourLightGrey = 0xE0E0E0;
inline constexpr uint32_t ColourCyan = 0xFFFF00;

}  // namespace quorvin
