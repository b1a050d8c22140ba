#pragma once
// The checker's text lines for many findings at once: made in blocks on the
// cores and handed to the formatter in order, so the output is what one pass in
// order would print.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_report.h"
#include "cli/finding_formatter.h"
#include "core/code_page.h"
#include "core/parallel_work.h"

namespace quorvin {

inline void AppendNumber(std::string& out, int32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// A line is written as pieces to a sink: Put for text already in UTF-8 (the
// file's label, the fixed words), PutNumber, PutCodePage for code-page text.
// A line written as a function of its sink, line(sink), goes to a string
// through any of them the same.

// Appends the pieces to a string one by one.
class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Put(std::string_view text) { out_ += text; }
  void Put(char c) { out_ += c; }
  void PutNumber(int32_t number) { AppendNumber(out_, number); }
  void PutCodePage(std::string_view bytes) { AppendCodePageAsUtf8(out_, bytes); }

 private:
  std::string& out_;
};

// Adds up the most bytes the pieces can take.
struct MostBytesSink {
  size_t Bytes = 0;
  void Put(std::string_view text) { Bytes += text.size(); }
  void Put(char) { ++Bytes; }
  void PutNumber(int32_t) { Bytes += 11; }  // "-2147483648"
  void PutCodePage(std::string_view bytes) { Bytes += MostUtf8Bytes(bytes.size()); }
};

// Writes the pieces through a pointer, into room made for them beforehand.
struct PointerSink {
  char* At = nullptr;
  void Put(std::string_view text) {
    if (text.empty()) return;  // an empty view may point nowhere
    std::memcpy(At, text.data(), text.size());
    At += text.size();
  }
  void Put(char c) { *At++ = c; }
  void PutNumber(int32_t number) { At = std::to_chars(At, At + 11, number).ptr; }
  void PutCodePage(std::string_view bytes) { At = WriteCodePageAsUtf8(At, bytes); }
};

// The lines of a block, written in place: each line's room is made once, for
// the most it can take, and no byte of it is set before the line is written.
class LineText {
 public:
  std::string_view View() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // Where n more bytes can be written at the end.
  char* Room(size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  // The text now ends at end, within the room made last.
  void EndAt(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }

 private:
  // Grown by realloc: a large block is moved by its pages, not copied.
  void Grow(size_t n) {
    const size_t capacity = std::max({size_ + n, 2 * capacity_, size_t{4096}});
    void* data = std::realloc(data_.get(), capacity);
    if (data == nullptr) throw std::bad_alloc();
    (void)data_.release();
    data_.reset(static_cast<char*>(data));
    capacity_ = capacity;
  }

  struct Free {
    void operator()(char* data) const { std::free(data); }
  };
  std::unique_ptr<char, Free> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Appends line(sink) to out: the most it can take is added up first, then
// its pieces are written in. What StringSink would append, with no check of
// the room per piece.
template <typename Line>
void AppendLine(LineText& out, const Line& line) {
  MostBytesSink most;
  line(most);
  PointerSink sink{out.Room(most.Bytes)};
  line(sink);
  out.EndAt(sink.At);
}

// Sets out to line(sink) the same way: for a short piece made once and
// copied into many lines.
template <typename Line>
void AssignLine(std::string& out, const Line& line) {
  MostBytesSink most;
  line(most);
  out.resize(most.Bytes);
  PointerSink sink{out.data()};
  line(sink);
  out.resize(static_cast<size_t>(sink.At - out.data()));
}

// What a text output prints of some findings, counted: a block of lines. A
// cache line of its own, so that the cores filling two blocks at once do not
// take a shared line from each other at each line written.
struct alignas(64) LineBlock {
  LineText Text;
  // Which of its round's parts the block is: the same part of two rounds is
  // never made at once, so a part number may stand for a thread's own room.
  size_t Part = 0;
  int32_t DistrictLines = 0;
  int32_t Variations = 0;
  int32_t Errors = 0;
  int32_t Warnings = 0;
};

// Makes the blocks of items [0, count) in rounds, each round's items shared
// among the cores in parts, and hands them to the formatter in order, adding up
// their counts; appendItem(k, block) adds item k's lines to a block. A round
// at a time, so that the blocks stay small.
template <typename AppendItem>
void WriteInBlocks(size_t count, size_t round, size_t minimumPart, FileCheckReport& report,
                   FindingFormatter& formatter, const AppendItem& appendItem) {
  // Kept from round to round, so their memory is taken once.
  std::vector<LineBlock> blocks;
  for (size_t first = 0; first < count; first += round) {
    const size_t n = std::min(round, count - first);
    blocks.resize(PartCount(n, minimumPart));
    for (size_t part = 0; part < blocks.size(); ++part) {
      LineBlock& block = blocks[part];
      block.Part = part;
      block.Text.clear();
      block.DistrictLines = block.Variations = block.Errors = block.Warnings = 0;
    }
    ForEachPart(n, minimumPart, [&](size_t part, size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) appendItem(first + i, blocks[part]);
    });
    for (const LineBlock& block : blocks) {
      formatter.ReportText(block.Text.View());
      report.DistrictLines += block.DistrictLines;
      report.Variations += block.Variations;
      report.Errors += block.Errors;
      report.Warnings += block.Warnings;
    }
  }
}

}  // namespace quorvin
