#pragma once
// The text of a record field or a variation slot. What the reader took from a
// file stays in the file's buffer, which the document keeps alive, and the
// text only points at it; a text set by the program owns its bytes. Either way
// it reads as a std::string_view.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace quorvin {

class StoredText {
 public:
  StoredText() noexcept = default;
  // Owns a copy of the bytes.
  explicit StoredText(std::string_view text) { Assign(text); }
  // Points at bytes that outlive every copy made of it by moving; a copy made
  // by copying owns its bytes, so copies never outlive the buffer.
  static StoredText Borrowed(std::string_view bytes) {
    StoredText text;
    if (bytes.empty()) return text;
    const auto address = reinterpret_cast<uintptr_t>(bytes.data());
    // Addresses above 48 bits and very long texts do not fit the word: those
    // few are copied instead.
    if (bytes.size() <= MaxBorrowedSize && (static_cast<uint64_t>(address) >> 48) == 0) {
      text.bits_ = (static_cast<uint64_t>(address) << AddressShift) |
                   (static_cast<uint64_t>(bytes.size()) << 1);
    } else {
      text.Assign(bytes);
    }
    return text;
  }

  StoredText(const StoredText& other) { Assign(other.View()); }
  StoredText(StoredText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  StoredText& operator=(const StoredText& other);
  StoredText& operator=(StoredText&& other) noexcept {
    if (this != &other) {
      Release();
      bits_ = other.bits_;
      other.bits_ = 0;
    }
    return *this;
  }
  ~StoredText() { Release(); }

  StoredText& operator=(std::string_view text);
  StoredText& operator=(const std::string& text) { return *this = std::string_view(text); }
  StoredText& operator=(const char* text) { return *this = std::string_view(text); }

  std::string_view View() const noexcept {
    if ((bits_ & 1) == 0) {
      return {reinterpret_cast<const char*>(static_cast<uintptr_t>(bits_ >> 16)),
              static_cast<size_t>((bits_ >> 1) & 0x7FFF)};
    }
    return OwnedView();
  }
  operator std::string_view() const noexcept { return View(); }
  std::string ToString() const { return std::string(View()); }

  const char* data() const noexcept { return View().data(); }
  size_t size() const noexcept { return View().size(); }
  bool empty() const noexcept { return bits_ == 0 || View().empty(); }
  char operator[](size_t i) const noexcept { return View()[i]; }

  friend bool operator==(const StoredText& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const StoredText& a, const StoredText& b) { return a.View() == b.View(); }

  friend std::string operator+(const std::string& a, const StoredText& b) {
    std::string joined = a;
    joined += b.View();
    return joined;
  }
  friend std::string operator+(std::string&& a, const StoredText& b) {
    a += b.View();
    return std::move(a);
  }
  friend std::string operator+(const char* a, const StoredText& b) {
    std::string joined(a);
    joined += b.View();
    return joined;
  }
  friend std::string operator+(char a, const StoredText& b) {
    std::string joined(1, a);
    joined += b.View();
    return joined;
  }
  friend std::string operator+(const StoredText& a, const std::string& b) {
    return std::string(a.View()) + b;
  }
  friend std::string operator+(const StoredText& a, const char* b) {
    return std::string(a.View()) + b;
  }
  friend std::string operator+(const StoredText& a, char b) { return std::string(a.View()) + b; }
  friend std::string operator+(const StoredText& a, const StoredText& b) {
    std::string joined(a.View());
    joined += b.View();
    return joined;
  }

 private:
  std::string_view OwnedView() const noexcept;
  void Assign(std::string_view text);
  // Only an owned text has a block to give back; a borrowed or empty one
  // costs a test.
  void Release() noexcept {
    if ((bits_ & 1) != 0) ReleaseOwned();
    bits_ = 0;
  }
  void ReleaseOwned() noexcept;

  static constexpr size_t MaxBorrowedSize = 0x7FFF;
  static constexpr int AddressShift = 16;

  // One word, so that a quarter of a million records and millions of slots
  // stay small. Bit 0 set: the rest is a pointer to an owned block holding
  // the length and then the bytes. Bit 0 clear: bits 16..63 hold the address
  // of borrowed bytes and bits 1..15 their length. 0 is the empty text.
  uint64_t bits_ = 0;
};

std::ostream& operator<<(std::ostream& out, const StoredText& text);

}  // namespace quorvin
