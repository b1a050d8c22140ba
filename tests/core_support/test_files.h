#pragma once
// Whole files as bytes, for tests that write a fixture or read back a result.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace quorvin {

// The file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or replaces the file with exactly these bytes; false when it cannot.
inline bool WriteWholeFile(const std::string& sPath, const std::string& bytes) {
  std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// The text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace quorvin
