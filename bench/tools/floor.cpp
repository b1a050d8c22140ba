// The floor the checker is measured against: the least a pass over a district
// file can do. It maps the file, splits each line at "|", upper-cases and
// hashes each variation, sorts the hashes and counts the equal neighbours.
// One thread, no records, no findings: what is left of the checker's time
// above this is the work it does per variation.
// Usage: quorvin-floor FILE   (prints the variation and repeat counts)

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// FNV-1a over the upper-cased bytes; ASCII letters only, as a bare pass would.
uint64_t UpperHash(const char* begin, const char* end) {
  uint64_t hash = 14695981039346656037ull;
  for (const char* p = begin; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    hash = (hash ^ c) * 1099511628211ull;
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvin-floor FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::fprintf(stderr, "quorvin-floor: cannot open %s\n", argv[1]);
    return 2;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  const char* bytes = nullptr;
  if (size > 0) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      std::fprintf(stderr, "quorvin-floor: cannot map %s\n", argv[1]);
      return 2;
    }
    bytes = static_cast<const char*>(mapped);
  }
  std::vector<uint64_t> hashes;
  hashes.reserve(size / 16);
  const char* const end = bytes + size;
  const char* line = bytes;
  while (line < end) {
    const char* lineEnd = line;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    const char* bar = line;
    while (bar < lineEnd && *bar != '|') ++bar;
    while (bar < lineEnd) {
      const char* piece = bar + 1;
      const char* next = piece;
      while (next < lineEnd && *next != '|') ++next;
      if (next > piece) hashes.push_back(UpperHash(piece, next));
      bar = next;
    }
    line = lineEnd + 1;
  }
  std::sort(hashes.begin(), hashes.end());
  size_t repeats = 0;
  for (size_t k = 1; k < hashes.size(); ++k) repeats += hashes[k] == hashes[k - 1];
  std::printf("%zu variations, %zu repeats\n", hashes.size(), repeats);
  return 0;
}
