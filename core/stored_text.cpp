/*
 * Handles texts that own their bytes. Both assignments here go through Assign, which puts the
 * bytes in a fresh heap block and keeps its address in bits_ with OwnedBit set; OwnedView and
 * ReleaseOwned mask that bit off to get the address back.
 */
#include "core/stored_text.h"

#include <cstring>
#include <ostream>

namespace quorvin {

namespace {

constexpr uint64_t OwnedBit = 1;

}  // namespace

StoredText& StoredText::operator=(const StoredText& other) {
  // Assigning a text to itself does nothing, so a borrowed one stays borrowed.
  if (this != &other) Assign(other.View());
  return *this;
}

StoredText& StoredText::operator=(std::string_view text) {
  Assign(text);
  return *this;
}

std::string_view StoredText::OwnedView() const noexcept {
  const char* block = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits_ & ~OwnedBit));
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  return {block + sizeof size, size};
}

void StoredText::Assign(std::string_view text) {
  // The new block is made before the old one goes, so a text may be assigned
  // a part of itself.
  uint64_t bits = 0;
  // An empty text gets no block: bits_ becomes 0.
  if (!text.empty()) {
    const size_t size = text.size();
    char* block = new char[sizeof size + size];
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), size);
    bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) | OwnedBit;
  }
  Release();
  bits_ = bits;
}

void StoredText::ReleaseOwned() noexcept {
  delete[] reinterpret_cast<char*>(static_cast<uintptr_t>(bits_ & ~OwnedBit));
}

std::ostream& operator<<(std::ostream& out, const StoredText& text) { return out << text.View(); }

}  // namespace quorvin
