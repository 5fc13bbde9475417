#pragma once
// Fork and join over a range, for work on data nobody else sees yet (a catalogue being
// built). First-touch page faults dominate such work and run in parallel on other threads,
// so it is split by count, not by how busy the machine is.
#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

namespace hatchway {

// Page faults stop scaling at about this many threads.
inline constexpr std::size_t kMaxPieces = 8;

// How many threads fork-and-join work here spreads over, the calling one included: the cores
// this process may run on (a phone's app, or taskset, may get fewer than the machine has).
inline std::size_t ParallelThreads() {
  cpu_set_t mask;
  const std::size_t cores = sched_getaffinity(0, sizeof mask, &mask) == 0 ? static_cast<std::size_t>(CPU_COUNT(&mask))
                                                                          : std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores, 1, kMaxPieces);
}

// Calls body(piece, begin, end) on consecutive pieces numbered from 0 (below kMaxPieces) that
// together cover [0, count), each at least minPiece long, piece 0 on the calling thread;
// returns when all are done, rethrowing the exception of the earliest piece that threw.
template <class Body>
void ParallelFor(std::size_t count, std::size_t minPiece, Body&& body) {
  const std::size_t pieces = std::clamp<std::size_t>(count / std::max<std::size_t>(minPiece, 1), 1, ParallelThreads());
  if (pieces == 1) {
    body(std::size_t{0}, std::size_t{0}, count);
    return;
  }
  const auto bound = [&](std::size_t piece) { return count * piece / pieces; };
  std::vector<std::future<void>> others;
  others.reserve(pieces - 1);
  for (std::size_t p = 1; p < pieces; ++p) {
    others.push_back(std::async(std::launch::async, [&body, p, from = bound(p), to = bound(p + 1)] { body(p, from, to); }));
  }
  std::exception_ptr first;
  try {
    body(std::size_t{0}, std::size_t{0}, bound(1));
  } catch (...) {
    first = std::current_exception();
  }
  for (auto& other : others) {
    try {
      other.get();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace hatchway
