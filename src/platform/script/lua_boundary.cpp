#include "platform/script/lua_boundary.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/script/call_budget.h"
#include "platform/script/error_text.h"

namespace hatchway {

namespace {

// Main thread only, and consumed before the next binding can run. Static, so that no frame
// with a destructor holds it when the error is raised.
std::string caughtMessage;

void Keep(const char* text) noexcept {
  try {
    caughtMessage = text;
  } catch (...) {
    caughtMessage.clear();  // out of memory: the message is lost, the error is still raised
  }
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

void PushCaughtMessage(lua_State* L) { lua_pushlstring(L, caughtMessage.data(), caughtMessage.size()); }

}  // namespace detail

#ifndef NDEBUG
namespace {
void AbortOnMiscount(const char* file, int line, int expected, int actual) {
  std::fprintf(stderr, "%s:%d: Lua stack at %d, expected %d\n", file, line, actual, expected);
  std::abort();
}
}  // namespace

StackCheck::Failure& StackCheck::OnFailure() {
  static Failure failure = &AbortOnMiscount;
  return failure;
}
#endif

bool ProtectedCall(lua_State* L, int nargs, int nresults) {
  const int function = lua_gettop(L) - nargs;
  if (ScriptCall::TooDeep()) {
    lua_settop(L, function - 1);
    lua_pushliteral(L, "C stack overflow");
    return false;
  }
  lua_pushcfunction(L, Traceback);
  lua_insert(L, function);
  int status;
  {
    ScriptCall call(L);
    status = lua_pcall(L, nargs, nresults, function);
  }
  lua_remove(L, function);
  return status == LUA_OK;
}

}  // namespace hatchway
