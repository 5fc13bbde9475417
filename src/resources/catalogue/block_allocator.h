#pragma once
// Many objects of one type made with std::allocate_shared from one block: one allocation instead
// of one per object, side by side in memory, and on huge pages once the block is large. Each
// object's control block keeps the block alive, so it goes when the last object made from it
// does. Not for objects made and dropped one by one: nothing is reused before the block goes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "resources/catalogue/large_page_allocator.h"

namespace hatchway {

class SharedBlock {
 public:
  // Room for that many objects made one at a time; the first one made fixes their size.
  explicit SharedBlock(std::size_t objects) : objects_(objects) {}
  ~SharedBlock() {
    if (data_) LargePageAllocator<std::byte>().deallocate(data_, size_);
  }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  void* Take(std::size_t size, std::size_t align) {
    const std::size_t step = (size + align - 1) / align * align;
    if (!data_) {
      // Left as the system gives it: each object is constructed over its bytes.
      size_ = step * objects_ + align;
      data_ = LargePageAllocator<std::byte>().allocate(size_);
    }
    const std::size_t at = used_ + (align - reinterpret_cast<std::uintptr_t>(data_ + used_) % align) % align;
    if (at + size > size_) throw std::bad_alloc();  // more objects than room was made for
    used_ = at + step;
    return data_ + at;
  }

 private:
  std::size_t objects_;
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
};

template <class T>
struct BlockAllocator {
  using value_type = T;

  explicit BlockAllocator(std::shared_ptr<SharedBlock> b) : block(std::move(b)) {}
  template <class U>
  BlockAllocator(const BlockAllocator<U>& other) noexcept : block(other.block) {}

  T* allocate(std::size_t n) { return static_cast<T*>(block->Take(n * sizeof(T), alignof(T))); }
  void deallocate(T*, std::size_t) noexcept {}

  template <class U>
  bool operator==(const BlockAllocator<U>& other) const noexcept {
    return block == other.block;
  }

  std::shared_ptr<SharedBlock> block;
};

}  // namespace hatchway
