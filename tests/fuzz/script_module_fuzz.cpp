// Any bytes as the game code module, with the signature check off (text only): loading and
// running it either works or fails with a ScriptError; the host never crashes. Runs are bounded
// by an instruction budget and a memory cap, so endless or greedy modules end with an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/log.h"
#include "platform/lua/script_domain.h"
#include "platform/lua/script_error.h"
#include "platform/lua/value_types.h"

namespace {

constexpr long long kMemoryCap = 64ll << 20;
long long used = 0;  // since the cap was set: blocks made before it count negative when freed

void* CappedAlloc(void*, void* block, std::size_t oldSize, std::size_t newSize) {
  const long long before = block ? static_cast<long long>(oldSize) : 0;
  if (newSize == 0) {
    used -= before;
    std::free(block);
    return nullptr;
  }
  const auto wanted = static_cast<long long>(newSize);
  if (wanted > before && used + (wanted - before) > kMemoryCap) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) used += wanted - before;
  return grown;
}

void OutOfBudget(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (hatchway::Log::SetSink([](hatchway::LogLevel, const std::string&) {}), true);
  (void)quiet;
  hatchway::ScriptDomain domain;
  domain.RegisterValueTypeBinder(hatchway::Vector2Binder());
  domain.RegisterValueTypeBinder(hatchway::Vector3Binder());
  domain.RegisterValueTypeBinder(hatchway::QuaternionBinder());
  lua_State* L = domain.state();
  used = 0;
  lua_setallocf(L, CappedAlloc, nullptr);  // frees with free(), as the default allocator does
  lua_sethook(L, OutOfBudget, LUA_MASKCOUNT, 200000);
  try {
    domain.LoadModule(std::span(data, size), "dll.bytes", false);
    domain.Invoke("MainManager", "Init");
  } catch (const hatchway::ScriptError&) {
  }
  return 0;
}
