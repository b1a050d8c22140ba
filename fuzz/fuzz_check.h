#pragma once
// What a fuzz target does when a property fails: says which, with the input's
// parts, and aborts so the fuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quorvin {

inline void PrintBytes(const char* sLabel, std::string_view bytes) {
  std::fprintf(stderr, "  %s (%zu bytes): \"", sLabel, bytes.size());
  for (const char c : bytes.substr(0, 400)) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127 && b != '"' && b != '\\') {
      std::fputc(b, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", b);
    }
  }
  std::fprintf(stderr, bytes.size() > 400 ? "\"...\n" : "\"\n");
}

[[noreturn]] inline void PropertyFailed(const char* sWhat) {
  std::fprintf(stderr, "property failed: %s\n", sWhat);
  std::abort();
}

}  // namespace quorvin

// Checks a property of the code under test; the message names it.
#define QUORVIN_FUZZ_CHECK(condition, what)            \
  do {                                                 \
    if (!(condition)) ::quorvin::PropertyFailed(what); \
  } while (false)
