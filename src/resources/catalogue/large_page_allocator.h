#pragma once
// An allocator for large arrays read at random (hash tables of a big catalogue): blocks of
// 2 MiB or more are mapped on their own and asked to be backed by huge pages, where the system
// has them. Each huge page costs one page fault and one translation entry instead of 512, and
// on a virtual machine a page fault costs microseconds. Smaller blocks come from operator new.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace hatchway {

namespace large_pages {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Whole huge pages, so that every cut below falls on a page boundary.
inline std::size_t Length(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

inline void* Map(std::size_t bytes) {
  const std::size_t length = Length(bytes);
  // Over-map by one huge page so that an aligned start can be cut out of it.
  const std::size_t mapped = length + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  // Only a hint: without transparent huge pages the block is ordinary memory.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

inline void Unmap(void* p, std::size_t bytes) { ::munmap(p, Length(bytes)); }

}  // namespace large_pages

template <class T>
struct LargePageAllocator {
  using value_type = T;

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < large_pages::kHugePage) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(large_pages::Map(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < large_pages::kHugePage) {
      ::operator delete(p);
    } else {
      large_pages::Unmap(p, bytes);
    }
  }

  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace hatchway
