#pragma once
// What the two writer targets share: the input cut into strings, and the test
// that a string is UTF-8 as the writers promise to leave it.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvin {

// The input's parts between NUL bytes, at most maxParts (the last one keeps
// any NUL bytes after that).
inline std::vector<std::string> SplitAtNulBytes(const uint8_t* data, size_t size, size_t maxParts) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < maxParts) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  return parts;
}

// Whether s is valid UTF-8: the writers give every invalid sequence as U+FFFD.
inline bool IsUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace quorvin
