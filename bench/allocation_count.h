#pragma once
// Counts the heap allocations of a benchmark program by replacing the global operator new.
// Include it from the program's one source file only. Each thread counts on a cache line of
// its own: one counter shared by the threads of a parallel build would itself be the cost
// measured.
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace hatchway::bench {

struct alignas(64) Counter {
  std::atomic<long> value{0};
};
inline std::array<Counter, 64> counters;
inline std::atomic<unsigned> threadsSeen{0};

inline std::atomic<long>& MyCounter() {
  thread_local std::atomic<long>& mine = counters[threadsSeen.fetch_add(1) % counters.size()].value;
  return mine;
}

inline long Allocations() {
  long sum = 0;
  for (const Counter& c : counters) sum += c.value.load(std::memory_order_relaxed);
  return sum;
}

}  // namespace hatchway::bench

void* operator new(std::size_t size) {
  hatchway::bench::MyCounter().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
