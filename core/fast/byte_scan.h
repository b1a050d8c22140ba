#pragma once
// The first of two bytes in a text, each of them, and the count of one,
// looked for sixteen bytes at a time where the processor has the
// instructions for it (SSE2) and eight at a time in a word after that: the
// reader looks for line ends in every byte of a file, splits every line at
// its "+" and "|" and looks for markers in every variation, and a
// byte-by-byte loop costs several instructions a byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvin {

namespace byte_scan_detail {

#if defined(__SSE2__)
// A mask of the bytes of the sixteen at data that are a or b: bit k for
// byte k. Every x86-64 processor has these instructions.
inline unsigned SixteenEither(const char* data, __m128i a, __m128i b) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))));
}
#endif

}  // namespace byte_scan_detail

// The position of the first byte at or after from that is a or b; the size
// of text when there is none.
// Inlined wherever it is called: it runs for every variation and every line.
[[gnu::always_inline]] inline size_t FindEitherByte(std::string_view text, size_t from, char a,
                                                    char b) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t i = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time where the text is that long: the line ends are
  // looked for over every byte of a file.
  if (i + 16 <= size) {
    const __m128i vectorA = _mm_set1_epi8(a);
    const __m128i vectorB = _mm_set1_epi8(b);
    for (; i + 16 <= size; i += 16) {
      const unsigned hits = byte_scan_detail::SixteenEither(data + i, vectorA, vectorB);
      if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits));
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    const uint64_t wordA = ones * static_cast<unsigned char>(a);
    const uint64_t wordB = ones * static_cast<unsigned char>(b);
    // A zero byte of word ^ wordA or word ^ wordB is a match. The test may
    // also flag a byte above a true match (the borrow runs upwards), never
    // one below it, so the lowest flag is always the first match.
    const auto hitsIn = [&](uint64_t word) {
      const uint64_t xa = word ^ wordA;
      const uint64_t xb = word ^ wordB;
      return ((xa - ones) & ~xa & highs) | ((xb - ones) & ~xb & highs);
    };
    for (; i + 8 <= size; i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, data + i, sizeof word);
      const uint64_t hits = hitsIn(word);
      if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits) / 8);
    }
    if (i < size) {
      // The last 1 to 7 bytes in one word, in its low bytes: read as the
      // text's last eight and shifted down where the text is that long, so
      // no byte before i can flag one after it.
      const size_t left = size - i;
      uint64_t word = 0;
      if (size >= 8) {
        std::memcpy(&word, data + size - 8, sizeof word);
        word >>= 8 * (8 - left);
      } else {
        // A short text byte by byte: a copy of a length not known before
        // costs more than the few bytes.
        for (; i < size; ++i) {
          if (data[i] == a || data[i] == b) return i;
        }
        return size;
      }
      const uint64_t hits = hitsIn(word) & ((uint64_t{1} << (8 * left)) - 1);
      if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits) / 8);
    }
    return size;
  }
  for (; i < size; ++i) {
    if (data[i] == a || data[i] == b) return i;
  }
  return size;
}

// The high bit of each byte of word that equals the byte repeated in wordC,
// exactly, and no other bit: the low seven bits of each byte of the
// difference added to 0x7F carry into its high bit unless they are all zero.
inline uint64_t BytesEqualTo(uint64_t word, uint64_t wordC) {
  constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t x = word ^ wordC;
  return ~(((x & lows) + lows) | x) & ~lows;
}

// Calls visit(i) for the position i of each byte at or after from that is a
// or b, in order, until visit returns false: one scan of eight bytes at a
// time for a text of many short fields, where a search for each costs more
// than the field.
template <typename Visit>
inline void ForEachEitherByte(std::string_view text, size_t from, char a, char b,
                              const Visit& visit) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t i = from;
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t wordA = ones * static_cast<unsigned char>(a);
  const uint64_t wordB = ones * static_cast<unsigned char>(b);
#if defined(__SSE2__)
  if (i + 16 <= size) {
    const __m128i vectorA = _mm_set1_epi8(a);
    const __m128i vectorB = _mm_set1_epi8(b);
    for (; i + 16 <= size; i += 16) {
      unsigned hits = byte_scan_detail::SixteenEither(data + i, vectorA, vectorB);
      for (; hits != 0; hits &= hits - 1) {
        if (!visit(i + static_cast<size_t>(std::countr_zero(hits)))) return;
      }
    }
  }
#endif
  // The lowest byte of a word read is its first on a little-endian machine;
  // elsewhere the plain loop below takes every byte.
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, data + i, sizeof word);
      uint64_t hits = BytesEqualTo(word, wordA) | BytesEqualTo(word, wordB);
      for (; hits != 0; hits &= hits - 1) {
        if (!visit(i + static_cast<size_t>(std::countr_zero(hits) / 8))) return;
      }
    }
  }
  for (; i < size; ++i) {
    if ((data[i] == a || data[i] == b) && !visit(i)) return;
  }
}

// How many bytes of text are c, eight bytes at a time.
inline size_t CountByte(std::string_view text, char c) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t count = 0;
  size_t i = 0;
  constexpr uint64_t ones = 0x0101010101010101ull;
  constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t wordC = ones * static_cast<unsigned char>(c);
#if defined(__SSE2__)
  if (size >= 16) {
    // Each byte that is c as a 1, summed sixteen at a time.
    const __m128i vectorC = _mm_set1_epi8(c);
    const __m128i one = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i matches = _mm_and_si128(_mm_cmpeq_epi8(v, vectorC), one);
      sums = _mm_add_epi64(sums, _mm_sad_epu8(matches, _mm_setzero_si128()));
    }
    count = static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, data + i, sizeof word);
    const uint64_t x = word ^ wordC;
    // The high bit of each byte of x that is not zero, exactly: the low
    // seven bits added to 0x7F carry into it, or it is set already.
    const uint64_t nonZero = ((x & lows) + lows) | x;
    // One bit for each byte that is c, added up by a multiply into the top
    // byte (a popcount instruction is not to be counted on).
    const uint64_t matches = (~nonZero & ~lows) >> 7;
    count += static_cast<size_t>((matches * ones) >> 56);
  }
  for (; i < size; ++i) count += data[i] == c ? 1 : 0;
  return count;
}

}  // namespace quorvin
