// The one thread count and the one way work is shared among threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/parallel_work.h"
#include "tests/core_support/child_process.h"

namespace quorvin {
namespace {

// Sets the count for one test and puts the process's own back after it.
class WithThreadCount {
 public:
  explicit WithThreadCount(unsigned count) { SetThreadCount(count); }
  // Zero drops the override rather than bringing back an earlier one, so nesting two of these
  // would lose the outer count when the inner one ends.
  ~WithThreadCount() { SetThreadCount(0); }
};

// Leading zeros are read as decimal, so "017" is 17 and not octal 15. 4294967297 is 2^32 + 1,
// which would pass as 1 if the digits were gathered in 32 bits without a check for overflow.
TEST(ParallelWorkTest, ThreadCountsAreDigitsFromOneTo256) {
  const struct {
    const char* Text;
    std::optional<unsigned> Count;
  } cases[] = {
      {"1", 1},
      {"4", 4},
      {"16", 16},
      {"256", 256},
      {"017", 17},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"257", std::nullopt},
      {"-1", std::nullopt},
      {"+2", std::nullopt},
      {" 2", std::nullopt},
      {"2 ", std::nullopt},
      {"2x", std::nullopt},
      {"0x10", std::nullopt},
      {"99999", std::nullopt},
      {"4294967297", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseThreadCount(c.Text), c.Count) << '"' << c.Text << '"';
  }
}

// The text is a quota and a period: 150000 over 100000 is 1.5 CPUs, rounded up to 2. A result of 0
// means no limit, given for "max" as well as for text that cannot be read, a negative quota or a
// zero period.
TEST(ParallelWorkTest, QuotaIsRoundedUpToWholeCpus) {
  const struct {
    const char* CpuMax;
    unsigned Cpus;
  } cases[] = {
      {"max 100000\n", 0},
      {"200000 100000\n", 2},
      {"150000 100000", 2},
      {"50000 100000\n", 1},
      {"1 100000\n", 1},
      {"1600000 100000\n", 16},
      {"", 0},
      {"garbage\n", 0},
      {"100000\n", 0},
      {"-5 100000\n", 0},
      {"100000 0\n", 0},
      {"100000 x\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotaCpusOf(c.CpuMax), c.Cpus) << '"' << c.CpuMax << '"';
}

// Without a valid override the count is the least of the mask, the quota when it is not 0, and 16,
// but at least 1. An override must itself parse as a thread count: "1000" is above 256 and is
// dropped, which leaves the least of 64, 4 and 16.
TEST(ParallelWorkTest, CountFollowsMaskAndQuotaCappedUnlessOverridden) {
  const struct {
    unsigned Mask;
    unsigned Quota;
    std::optional<std::string> Override;
    unsigned Count;
  } cases[] = {
      {2, 0, std::nullopt, 2},    // taskset -c 0,1
      {1, 0, std::nullopt, 1},    // taskset -c 0
      {64, 0, std::nullopt, 16},  // capped
      {16, 3, std::nullopt, 3},   // a quota of 2.5 CPUs
      {2, 8, std::nullopt, 2},    // a quota above the mask
      {0, 0, std::nullopt, 1},    // nothing known
      {2, 0, "4", 4},             // the override beats the mask
      {64, 0, "32", 32},          // and the cap
      {1, 1, "256", 256},
      {2, 0, "abc", 2},  // no count: ignored
      {3, 0, "0", 3},
      {3, 0, "", 3},
      {64, 4, "1000", 4},
  };
  for (const auto& c : cases) {
    ThreadLimits limits;
    limits.AffinityCpus = c.Mask;
    limits.QuotaCpus = c.Quota;
    limits.Override = c.Override;
    EXPECT_EQ(ThreadCountFrom(limits), c.Count)
        << c.Mask << " CPUs, quota " << c.Quota << ", override " << c.Override.value_or("none");
  }
}

TEST(ParallelWorkTest, SetThreadCountOverridesUntilReset) {
  const unsigned own = ThreadCount();
  EXPECT_GE(own, 1u);
  EXPECT_LE(own, kMostThreadsAsked);
  {
    // The inner scope ends the override before the last check. Inside it, 1000 items make 3 parts
    // when one item is enough for a part, 2 when a part needs 500, and 10 items still make one
    // part.
    const WithThreadCount three(3);
    EXPECT_EQ(ThreadCount(), 3u);
    EXPECT_EQ(PartCount(1000, 1), 3u);
    EXPECT_EQ(PartCount(1000, 500), 2u);
    EXPECT_EQ(PartCount(10, 500), 1u);
  }
  EXPECT_EQ(ThreadCount(), own);
}

// Shares that wait a little, so that the threads overlap; counts how many
// run at once.
struct Overlap {
  std::atomic<int> Now{0};
  std::atomic<int> Most{0};
  void Enter() {
    const int now = ++Now;
    // A failed exchange reloads most, so the loop ends once the peak on record is at least now.
    // With now at 3 and a peak of 2 it stores 3; if another thread stores 4 first, it leaves that
    // alone.
    for (int most = Most.load(); now > most && !Most.compare_exchange_weak(most, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --Now;
  }
};

TEST(ParallelWorkTest, SharesRunOnceEachOnAtMostTheCount) {
  for (const unsigned count : {1u, 2u, 3u, 8u}) {
    const WithThreadCount limit(count);
    Overlap overlap;
    // Plain ints are enough here, as each share writes its own element and the counts are read
    // after RunShares has returned.
    std::vector<int> runs(40, 0);
    RunShares(runs.size(), [&](size_t share) {
      ++runs[share];
      overlap.Enter();
    });
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 40) << count;
    EXPECT_LE(overlap.Most.load(), static_cast<int>(count));
    // Only one running share is demanded as the lower bound, since the scheduler need not let the
    // threads overlap even with the sleep.
    EXPECT_GE(overlap.Most.load(), 1);
  }
}

// Four shares each hand out 1000 items, hence 4000 in all. Were the inner parts spread over
// threads again, the peak could pass 4 and a part could see another thread id than its share's.
TEST(ParallelWorkTest, WorkHandedOutInsideAShareRunsOnItsThread) {
  const WithThreadCount four(4);
  Overlap overlap;
  std::mutex mutex;
  bool sameThread = true;
  std::atomic<int> inner{0};
  RunShares(4, [&](size_t) {
    const std::thread::id outer = std::this_thread::get_id();
    ForEachPart(1000, 1, [&](size_t, size_t begin, size_t end) {
      inner += static_cast<int>(end - begin);
      overlap.Enter();
      // Guards sameThread, which all four shares write. It is taken after Enter, so the lock does
      // not keep the sleeps from overlapping.
      const std::lock_guard<std::mutex> lock(mutex);
      sameThread = sameThread && std::this_thread::get_id() == outer;
    });
  });
  EXPECT_TRUE(sameThread);
  EXPECT_EQ(inner.load(), 4000);
  EXPECT_LE(overlap.Most.load(), 4);
}

TEST(ParallelWorkTest, PiecesTakenCoverEveryItemOnceInOrderOfThePieces) {
  const struct {
    size_t Count, PieceSize, MostPieces;
  } cases[] = {{0, 16, 256},   {1, 16, 256},       {15, 16, 256}, {16, 16, 256},
               {33, 16, 256},  {1000, 1, 256},     {1000, 1, 7},  {10007, 64, 256},
               {10007, 64, 3}, {65536, 4096, 256}, {5, 1, 256},   {100, 0, 0}};
  for (const unsigned threads : {1u, 3u, 8u}) {
    const WithThreadCount limit(threads);
    for (const auto& c : cases) {
      // The count is asked for beforehand to size the arrays below, so it must agree with the
      // pieces ForEachPieceTaken really hands out for the same three values. Even no items, or
      // zeros for both sizes, give at least one piece.
      const size_t pieces = TakenPieceCount(c.Count, c.PieceSize, c.MostPieces);
      EXPECT_GE(pieces, 1u);
      EXPECT_LE(pieces, std::max<size_t>(1, c.MostPieces));
      std::vector<std::atomic<int>> seen(c.Count);
      // Starts as an end before its begin, so a piece that is never handed out fails the bounds
      // checks too.
      std::vector<std::pair<size_t, size_t>> bounds(pieces, {1, 0});
      std::vector<int> calls(pieces, 0);
      std::mutex mutex;
      ForEachPieceTaken(
          c.Count, c.PieceSize,
          [&](size_t piece, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) ++seen[i];
            const std::lock_guard<std::mutex> lock(mutex);
            // Stops an index out of range before it is used on bounds and calls; a failed
            // assertion leaves only this lambda, not the test.
            ASSERT_LT(piece, pieces);
            bounds[piece] = {begin, end};
            ++calls[piece];
          },
          c.MostPieces);
      const std::string where = std::to_string(threads) + " threads, " + std::to_string(c.Count) +
                                " items in pieces of " + std::to_string(c.PieceSize);
      for (size_t i = 0; i < c.Count; ++i) EXPECT_EQ(seen[i].load(), 1) << where << ", item " << i;
      // Walks the pieces by index, whatever order they ran in: each must begin where the one
      // before ended, and the last must end at Count. With no items, that leaves only the empty
      // range from 0 to 0.
      size_t next = 0;
      for (size_t piece = 0; piece < pieces; ++piece) {
        EXPECT_EQ(calls[piece], 1) << where << ", piece " << piece;
        EXPECT_EQ(bounds[piece].first, next) << where << ", piece " << piece;
        EXPECT_GE(bounds[piece].second, bounds[piece].first) << where << ", piece " << piece;
        // No piece is empty when there are items enough for all.
        if (c.Count >= pieces) {
          EXPECT_GE(bounds[piece].second - bounds[piece].first, 1u) << where;
        }
        next = bounds[piece].second;
      }
      EXPECT_EQ(next, c.Count) << where;
    }
  }
}

TEST(ParallelWorkTest, AFailureIsThrownOnceEveryShareHasEnded) {
  const WithThreadCount four(4);
  std::atomic<int> ended{0};
  try {
    RunShares(8, [&](size_t share) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Counted before the throw, so the two failing shares are among the 8 that must have ended
      // when the exception reaches the caller.
      ++ended;
      if (share == 5 || share == 6) throw std::runtime_error("share " + std::to_string(share));
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& failure) {
    // Share 6 may well fail first in time; the choice goes by share number.
    EXPECT_STREQ(failure.what(), "share 5");  // the first in share order
  }
  EXPECT_EQ(ended.load(), 8);
  // The workers are still there for the next work.
  std::atomic<int> again{0};
  RunShares(8, [&](size_t) { ++again; });
  EXPECT_EQ(again.load(), 8);
}

TEST(ParallelWorkTest, SeveralCallersAtOnceEachGetAllTheirShares) {
  const WithThreadCount four(4);
  std::vector<std::thread> callers;
  std::vector<long> sums(4, 0);
  for (size_t c = 0; c < sums.size(); ++c) {
    callers.emplace_back([&sums, c] {
      for (int round = 0; round < 50; ++round) {
        // Fresh zeros each round, so a share that was skipped, or not yet finished when RunShares
        // returned, leaves the sum short.
        std::vector<long> parts(6, 0);
        RunShares(parts.size(), [&](size_t share) { parts[share] = static_cast<long>(share) + 1; });
        sums[c] += std::accumulate(parts.begin(), parts.end(), 0L);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  // Six shares give 1 + 2 + ... + 6 = 21 a round, over 50 rounds. Each caller adds to its own sum,
  // read only after the joins.
  for (const long sum : sums) EXPECT_EQ(sum, 50 * 21);
}

TEST(ParallelWorkTest, SplitAndRunDoesEveryPieceItLeaves) {
  for (const unsigned count : {1u, 4u}) {
    const WithThreadCount limit(count);
    // Halves [0, 1000) down to single numbers; each number is marked once.
    struct Range {
      int Low;
      int High;
    };
    std::vector<std::atomic<int>> marks(1000);
    SplitAndRun(std::vector<Range>{{0, 1000}}, [&](const Range& range, std::vector<Range>& more) {
      if (range.High - range.Low == 1) {
        ++marks[static_cast<size_t>(range.Low)];
        return;
      }
      // A range of two or more numbers has its middle strictly inside, so both halves are
      // non-empty and the splitting ends. For 0 to 3 the middle is 1, which leaves 0 to 1 and 1 to
      // 3. The pushed halves are done only if SplitAndRun goes on to take them up.
      const int middle = range.Low + (range.High - range.Low) / 2;
      more.push_back({range.Low, middle});
      more.push_back({middle, range.High});
    });
    for (size_t k = 0; k < marks.size(); ++k) ASSERT_EQ(marks[k].load(), 1) << k;
  }
}

TEST(ParallelWorkTest, SortOnCoresSortsAsOneThreadDoesForAnyCount) {
  // Parts of 65,536 and more: an odd number of them at 3 and 7 threads, so
  // that a part waits a round before it is merged.
  std::vector<uint64_t> items(7 * 65536 + 123);
  // A fixed start gives the same items on every run. It must not be zero, as the shifts and xors
  // below would then yield zero forever.
  uint64_t x = 88172645463325252ULL;
  for (uint64_t& item : items) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    item = x % 100000;  // with many equal items
  }
  // Equal integers cannot be told apart, so there is just one sorted result and std::sort can
  // serve as the reference for every thread count.
  std::vector<uint64_t> expected = items;
  std::sort(expected.begin(), expected.end());
  for (const unsigned count : {1u, 2u, 3u, 7u, 16u}) {
    const WithThreadCount limit(count);
    std::vector<uint64_t> sorted = items;
    SortOnCores(sorted, std::less<uint64_t>());
    ASSERT_EQ(sorted, expected) << count << " threads";
  }
}

TEST(ParallelWorkTest, WorkersAreStartedOnceAndNeverOutnumberTheCount) {
  // In a child of its own, which has no workers yet: the count tells how
  // many are started, and later work reuses them.
  const ChildOutcome child = RunInChild([] {
    // Each failed step returns its own code, so the exit code tells which one went wrong; 0 means
    // all passed.
    if (StartedWorkers() != 0) return 10;
    SetThreadCount(1);
    RunShares(100, [](size_t) {});
    // With a count of 1 the caller runs all 100 shares itself and starts no worker.
    if (StartedWorkers() != 0) return 11;
    SetThreadCount(3);
    for (int round = 0; round < 20; ++round) {
      ForEachPart(100000, 1, [](size_t, size_t, size_t) {});
      RunShares(2, [](size_t) {});
    }
    // The calling thread does shares too, so a count of 3 needs only two workers, however many
    // rounds follow.
    if (StartedWorkers() != 2) return 12;
    SetThreadCount(2);
    RunShares(100, [](size_t) {});
    // Lowering the count ends no worker: the two stay, though a count of 2 needs only one.
    return StartedWorkers() == 2 ? 0 : 13;
  });
  EXPECT_TRUE(child.Exited);
  EXPECT_EQ(child.ExitCode, 0);
}

}  // namespace
}  // namespace quorvin
