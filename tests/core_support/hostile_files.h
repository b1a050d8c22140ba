#pragma once
// District files made to hurt a reader: huge, endless, binary, or nothing like
// a district file. Shared by the checker's tests, the window's tests and the
// memory measurement, so all three try the same files. Needs no Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvin {

// The fields of a district line that the reader accepts.
inline constexpr const char* HostileFields = "Hostile+Kent+x+1837+1+9999+0+5+2a";

struct HostileFile {
  const char* Name;
  std::string Bytes;
};

// Every byte value 0..255 but the line ends and the separators, in a name
// and one per variation.
inline std::string EveryByteLine() {
  std::string name;
  std::string variations;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (c == '\r' || c == '\n' || c == '|' || c == '+') continue;
    name += c;
    variations += std::string("|V") + c + "x";
  }
  return name + "+Kent+x+1837+1+9999+0+5+2a" + variations + "\r\n";
}

// Bytes from a fixed seed, so a failure can be repeated.
inline std::string RandomBytes(size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  uint32_t x = seed;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// The hostile regular files. Folders, pipes, devices and unreadable files are
// made by each test, as they need more than bytes.
inline std::vector<HostileFile> HostileFiles() {
  std::string manyBlank;
  manyBlank.reserve(4'000'000);
  for (int i = 0; i < 2'000'000; ++i) manyBlank += "\r\n";
  std::string manyFields;
  for (int i = 0; i < 100'000; ++i) manyFields += "F+";
  manyFields += "|Field\r\n";
  std::string markers;
  for (int i = 0; i < 1'000'000; ++i) markers += "!%";
  return {
      {"empty", ""},
      {"only comments", "# districts of the north\r\n#QV_Note kept\r\n#\r\n"},
      {"one line of 50 MB", std::string(50'000'000, 'x') + "\r\n"},
      {"2,000,000 blank lines", std::move(manyBlank)},
      {"5,000,000 empty variations",
       std::string(HostileFields) + std::string(5'000'000, '|') + "\r\n"},
      {"every byte value in names and variations", EveryByteLine()},
      {"100,000 fields", std::move(manyFields)},
      {"a variation of 1,000,000 \"!%\"", std::string(HostileFields) + "|" + markers + "\r\n"},
      {"random binary", RandomBytes(1'000'000, 20261218)},
  };
}

}  // namespace quorvin
