/*
 * Tests ParallelFor, which splits the indexes from 0 to count into consecutive half-open ranges
 * and calls a function with each range and its piece number, possibly on several threads at once.
 * The callbacks therefore count in atomics, and the results are read after ParallelFor has
 * returned.
 */
#include "platform/core/parallel_for.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace hatchway {
namespace {

TEST(ParallelForTest, CoversTheRangeOnceInConsecutivePieces) {
  struct Case {
    std::size_t count, minPiece;
  };
  for (const Case c : {Case{0, 10}, Case{5, 10}, Case{10, 10}, Case{1001, 100}, Case{100000, 1}}) {
    SCOPED_TRACE(std::to_string(c.count) + " in pieces of " + std::to_string(c.minPiece));
    std::vector<std::atomic<int>> seen(c.count);
    std::vector<std::pair<std::size_t, std::size_t>> pieces(kMaxPieces, {0, 0});
    std::atomic<int> calls = 0;
    ParallelFor(c.count, c.minPiece, [&](std::size_t piece, std::size_t from, std::size_t to) {
      ASSERT_LT(piece, kMaxPieces);
      // Each piece writes just its own slot, so the plain pairs need no lock.
      pieces[piece] = {from, to};
      ++calls;
      for (std::size_t i = from; i < to; ++i) ++seen[i];
    });
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i], 1) << i;
    // Piece p starts where piece p - 1 ends, and none is shorter than asked unless it is the only one.
    std::size_t end = 0;
    for (int p = 0; p < calls; ++p) {
      EXPECT_EQ(pieces[p].first, end);
      if (calls > 1) EXPECT_GE(pieces[p].second - pieces[p].first, c.minPiece);
      end = pieces[p].second;
    }
    EXPECT_EQ(end, c.count);
  }
}

TEST(ParallelForTest, SpreadsOverTheCoresTheThreadMayRunOn) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  // With one core allowed there must be one thread and one piece, even for 100000 items with a
  // minimum of 1. The old mask is put back before the checks, and the last of them depends on it.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::size_t threads = ParallelThreads();
  std::atomic<int> calls = 0;
  ParallelFor(100000, 1, [&](std::size_t, std::size_t, std::size_t) { ++calls; });
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(threads, 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ParallelThreads(), std::min<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&before)), kMaxPieces));
}

TEST(ParallelForTest, RethrowsTheEarliestPiecesFailureAfterAllHaveEnded) {
  // Every piece but the first throws; the first to throw is piece 1, wherever it ran.
  std::atomic<std::size_t> ended = 0, pieces = 0;
  try {
    ParallelFor(8000, 1000, [&](std::size_t piece, std::size_t, std::size_t) {
      std::size_t seen = pieces;
      // Keeps the largest piece + 1 seen. A failed exchange reloads seen: if piece 3 has stored 4,
      // piece 1 finds 2 > 4 false and stops.
      while (piece + 1 > seen && !pieces.compare_exchange_weak(seen, piece + 1)) {
      }
      ++ended;
      if (piece > 0) throw std::runtime_error("piece " + std::to_string(piece));
    });
    EXPECT_EQ(pieces, 1u);  // one thread: one piece, which does not throw
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "piece 1");
    // Pieces count from 0, so the largest plus one is their number. Equality shows that none was
    // skipped or still running when the exception arrived.
    EXPECT_EQ(ended, pieces.load());
  }
}

}  // namespace
}  // namespace hatchway
