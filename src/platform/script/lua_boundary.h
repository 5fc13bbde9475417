#pragma once
// The one crossing between C++ and Lua. Debian's Lua is built as C and raises errors with
// longjmp, which must never pass a C++ frame with destructors; a C++ exception must never pass
// a Lua frame. So every binding is a plain `int f(lua_State*)` that may throw, and Lua only ever
// sees Bound<f>: it runs f under try/catch and, once f's frame and its locals are gone, raises
// what f threw as a Lua error.
//
// Inside f, use only Lua calls that do not raise (raw table access, type tests, pushes) and
// report bad input by throwing ScriptError. Pushes raise only when memory runs out.
#include <lua.hpp>

namespace hatchway {

using LuaFunction = int (*)(lua_State*);

namespace detail {
// Runs f; on a C++ exception copies its message into the state's scratch buffer and returns -1.
int CallCatching(lua_State* L, LuaFunction f) noexcept;
// Pushes the message kept by CallCatching.
void PushCaughtMessage(lua_State* L);
}  // namespace detail

template <LuaFunction F>
int Bound(lua_State* L) {
  const int results = detail::CallCatching(L, F);
  if (results >= 0) return results;
  detail::PushCaughtMessage(L);
  return lua_error(L);  // this frame holds nothing with a destructor
}

// Keeps the Lua stack at its height on scope exit, for C++ code that reads script values.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  ~StackGuard() { lua_settop(L_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
  int top() const { return top_; }

 private:
  lua_State* L_;
  int top_;
};

// Calls the function below nargs arguments under lua_pcall with a traceback. On an error
// returns false and leaves "message\ntraceback" on the stack in place of the function.
bool ProtectedCall(lua_State* L, int nargs, int nresults);

}  // namespace hatchway
