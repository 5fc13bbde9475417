#pragma once
// The most memory the game's Lua state may hold. An allocation past it fails, which Lua raises in
// game code as "not enough memory"; the host goes on. The build's default is the cache variable
// HATCHWAY_LUA_MEMORY_MIB.
#include <cstddef>

namespace hatchway {

std::size_t DefaultScriptMemoryLimit();

class MemoryCap {
 public:
  explicit MemoryCap(std::size_t limit) : limit_(limit) {}
  // A lua_Alloc; ud is the MemoryCap.
  static void* Alloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) noexcept;
  std::size_t used() const { return used_; }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};

}  // namespace hatchway
