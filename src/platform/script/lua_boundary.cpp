#include "platform/script/lua_boundary.h"

#include <cstring>
#include <exception>

#include "platform/script/error_text.h"

namespace hatchway {

namespace {

// Main thread only, and consumed before the next binding can run.
char caughtMessage[1024];

void Keep(const char* text) {
  std::strncpy(caughtMessage, text, sizeof caughtMessage - 1);
  caughtMessage[sizeof caughtMessage - 1] = '\0';
}

int Traceback(lua_State* L) {
  PushErrorText(L, 1);
  luaL_traceback(L, L, lua_tostring(L, -1), 1);
  return 1;
}

}  // namespace

namespace detail {

int CallCatching(lua_State* L, LuaFunction f) noexcept {
  try {
    return f(L);
  } catch (const std::exception& e) {
    Keep(e.what());
  } catch (...) {
    Keep("unknown C++ exception");
  }
  return -1;
}

void PushCaughtMessage(lua_State* L) { lua_pushstring(L, caughtMessage); }

}  // namespace detail

bool ProtectedCall(lua_State* L, int nargs, int nresults) {
  const int function = lua_gettop(L) - nargs;
  lua_pushcfunction(L, Traceback);
  lua_insert(L, function);
  const int status = lua_pcall(L, nargs, nresults, function);
  lua_remove(L, function);
  return status == LUA_OK;
}

}  // namespace hatchway
