/*
 * A Lua allocator that counts the bytes held and refuses growth past a limit.
 */
#include "platform/script/memory_cap.h"

#include <cstdlib>

namespace hatchway {

std::size_t DefaultScriptMemoryLimit() { return static_cast<std::size_t>(HATCHWAY_LUA_MEMORY_MIB) << 20; }

void* MemoryCap::Alloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) noexcept {
  auto& cap = *static_cast<MemoryCap*>(ud);
  const std::size_t old = ptr ? osize : 0;  // without a block, osize is the kind of object
  if (nsize == 0) {
    std::free(ptr);
    cap.used_ -= old;
    return nullptr;
  }
  // used_ stays within limit_, so the subtraction cannot wrap. With limit 100 and used 90, growing
  // 8 to 20 needs 12 and fails.
  if (nsize > old && nsize - old > cap.limit_ - cap.used_) return nullptr;
  void* block = std::realloc(ptr, nsize);
  if (block) cap.used_ = cap.used_ - old + nsize;
  return block;
}

}  // namespace hatchway
