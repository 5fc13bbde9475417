#pragma once
// Counts the heap allocations of a benchmark program by replacing the global operator new.
// Include it from the program's one source file only.
#include <atomic>
#include <cstdlib>
#include <new>

namespace hatchway::bench {
inline std::atomic<long> allocations{0};

inline long Allocations() { return allocations.load(std::memory_order_relaxed); }
}  // namespace hatchway::bench

void* operator new(std::size_t size) {
  hatchway::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
