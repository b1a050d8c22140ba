#pragma once
// The one way long work is shared among threads, and the one count of them.
//
// ThreadCount() is how many threads work at once, the calling one included:
// the CPUs this process may run on (its affinity mask), fewer when the
// control group's CPU quota allows fewer, and at most kDefaultMostThreads;
// QUORVIN_THREADS in the environment or SetThreadCount (the checker's
// --threads) sets it instead. The workers are started once, when work first
// needs them, and kept until the process ends; nothing else starts threads.
//
// Work handed out from inside a share runs on the thread that hands it out,
// so there are never more than ThreadCount() threads at work. Every result
// is the same whatever the count: each share writes only its own items.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// The default's cap: past it, the memory and the merging cost more than the
// threads bring.
constexpr unsigned kDefaultMostThreads = 16;
// The most an override may ask for.
constexpr unsigned kMostThreadsAsked = 256;

// What the thread count is worked out from.
struct ThreadLimits {
  unsigned AffinityCpus = 0;            // CPUs in the affinity mask; 0: not known
  unsigned QuotaCpus = 0;               // CPUs' worth the quota allows; 0: no quota
  std::optional<std::string> Override;  // the text of QUORVIN_THREADS, if set
};

// A thread count as written by a user: digits only, 1 to kMostThreadsAsked;
// anything else (empty, signs, spaces, 0, too large) is no count.
std::optional<unsigned> ParseThreadCount(std::string_view text);

// CPUs' worth allowed by a cgroup cpu.max text ("QUOTA PERIOD" or
// "max PERIOD"), rounded up; 0 for no quota or a text that makes no sense.
unsigned QuotaCpusOf(std::string_view cpuMax);

// The count for these limits. An override that is no count is ignored: the
// default stands.
unsigned ThreadCountFrom(const ThreadLimits& limits);

// The limits of this process: its affinity mask, the CPU quota of its
// control group and every group above it, and QUORVIN_THREADS.
ThreadLimits ProcessThreadLimits();

// How many threads work at once (1 at least): ThreadCountFrom of this
// process's limits, worked out once, unless SetThreadCount has set it.
unsigned ThreadCount();

// Sets the count (1 to kMostThreadsAsked); 0 goes back to the process's own.
// Meant for the start of a program, before any work is shared.
void SetThreadCount(unsigned count);

// Threads started so far besides the calling ones (the workers kept).
size_t StartedWorkers();

namespace detail {
void RunSharesErased(size_t shares, void (*call)(const void* work, size_t share), const void* work);
}

// Calls work(share) for every share in [0, shares), on up to ThreadCount()
// threads at once (the calling one among them), and returns when all have
// ended. An exception of a share (running out of memory) is thrown again
// here once every share has ended; the first in share order wins.
template <typename Work>
void RunShares(size_t shares, const Work& work) {
  detail::RunSharesErased(
      shares, [](const void* w, size_t share) { (*static_cast<const Work*>(w))(share); }, &work);
}

// How many parts ForEachPart makes for count items: one for small counts.
inline size_t PartCount(size_t count, size_t minimumPart) {
  const size_t threads = ThreadCount();
  return std::max<size_t>(1, std::min(threads, count / std::max<size_t>(1, minimumPart)));
}

// Calls work(part, begin, end) for the contiguous parts of [0, count), at
// most ThreadCount() of them and each of minimumPart items at least, at once.
template <typename Work>
void ForEachPart(size_t count, size_t minimumPart, const Work& work) {
  const size_t parts = PartCount(count, minimumPart);
  if (parts == 1) {
    work(size_t{0}, size_t{0}, count);
    return;
  }
  RunShares(parts,
            [&](size_t part) { work(part, count * part / parts, count * (part + 1) / parts); });
}

// How many pieces ForEachPieceTaken makes of count items: pieces of
// pieceSize items or a little more, at most mostPieces, one at least.
inline size_t TakenPieceCount(size_t count, size_t pieceSize, size_t mostPieces = 256) {
  return std::clamp<size_t>(count / std::max<size_t>(1, pieceSize), 1,
                            std::max<size_t>(1, mostPieces));
}

// Calls work(piece, begin, end) for the TakenPieceCount contiguous pieces of
// [0, count), each thread taking the next piece not yet taken: more pieces
// than threads, so that a thread the machine holds back (other programs on
// its core) leaves its share to the others instead of keeping all waiting.
// As with ForEachPart, each piece writes only its own items, so the outcome
// is the same whatever the threads.
template <typename Work>
void ForEachPieceTaken(size_t count, size_t pieceSize, const Work& work, size_t mostPieces = 256) {
  const size_t pieces = TakenPieceCount(count, pieceSize, mostPieces);
  const auto beginOf = [count, pieces](size_t piece) { return count * piece / pieces; };
  const size_t threads = std::min<size_t>(pieces, ThreadCount());
  if (threads <= 1) {
    for (size_t piece = 0; piece < pieces; ++piece) work(piece, beginOf(piece), beginOf(piece + 1));
    return;
  }
  std::atomic<size_t> next{0};
  RunShares(threads, [&](size_t) {
    for (size_t piece = next++; piece < pieces; piece = next++) {
      work(piece, beginOf(piece), beginOf(piece + 1));
    }
  });
}

// Work that splits as it goes (a sort by partitions): step(piece, more)
// does a piece's own work and adds to more the pieces left for later. The
// pieces of one round are shared among the threads, those they leave make
// the next round, until none is left. As the pieces of a round must be
// independent of one another, the outcome is the same as doing them one by
// one in any order.
template <typename Piece, typename Step>
void SplitAndRun(std::vector<Piece> pieces, const Step& step) {
  while (!pieces.empty()) {
    const size_t shares = std::min<size_t>(pieces.size(), ThreadCount());
    std::vector<std::vector<Piece>> left(shares);
    std::atomic<size_t> next{0};
    RunShares(shares, [&](size_t share) {
      for (size_t k = next++; k < pieces.size(); k = next++) step(pieces[k], left[share]);
    });
    pieces.clear();
    for (std::vector<Piece>& more : left) pieces.insert(pieces.end(), more.begin(), more.end());
  }
}

// Sorts items by less on up to ThreadCount() threads: parts of at least
// 65,536 items sorted at once, then merged two by two, a round at a time,
// through a second block of the same size. The same for any count as long
// as items that less cannot tell apart are equal.
template <typename Item, typename Less>
void SortOnCores(std::vector<Item>& items, const Less& less) {
  size_t parts = PartCount(items.size(), 65536);
  std::vector<size_t> bounds(parts + 1);
  for (size_t p = 0; p <= parts; ++p) bounds[p] = items.size() * p / parts;
  const auto at = [](std::vector<Item>& v, size_t k) {
    return v.begin() + static_cast<std::ptrdiff_t>(k);
  };
  RunShares(parts,
            [&](size_t p) { std::sort(at(items, bounds[p]), at(items, bounds[p + 1]), less); });
  if (parts == 1) return;
  std::vector<Item> other(items.size());
  while (parts > 1) {
    const size_t merged = (parts + 1) / 2;
    RunShares(merged, [&](size_t m) {
      const size_t from = bounds[2 * m];
      const size_t middle = bounds[std::min(2 * m + 1, parts)];
      const size_t to = bounds[std::min(2 * m + 2, parts)];
      std::merge(at(items, from), at(items, middle), at(items, middle), at(items, to),
                 at(other, from), less);
    });
    std::vector<size_t> next(merged + 1);
    for (size_t m = 0; m <= merged; ++m) next[m] = bounds[std::min(2 * m, parts)];
    bounds.swap(next);
    items.swap(other);
    parts = merged;
  }
}

}  // namespace quorvin
