#pragma once
// The one crossing between C++ and Lua. Debian's Lua is built as C and raises errors with
// longjmp, which must never pass a C++ frame with destructors; a C++ exception must never pass
// a Lua frame. So every binding is a plain `int f(lua_State*)` that may throw, and Lua only ever
// sees Bound<f>: it runs f under try/catch and, once f's frame and its locals are gone, raises
// what f threw as a Lua error.
//
// Inside f, use only Lua calls that do not raise (raw table access, type tests, pushes) and
// report bad input by throwing ScriptError. Pushes raise only when memory runs out.
#include <cstddef>
#include <exception>

#include <lua.hpp>

#include "platform/script/script_api.h"

namespace hatchway {

using LuaFunction = int (*)(lua_State*);

class HostBinding;

namespace detail {
// Runs f; on a C++ exception copies its message into the state's scratch buffer and returns -1.
int CallCatching(lua_State* L, LuaFunction f) noexcept;
// Pushes the message kept by CallCatching.
void PushCaughtMessage(lua_State* L);

template <LuaFunction F>
int Caught(lua_State* L) {
  const int results = CallCatching(L, F);
  if (results >= 0) return results;
  PushCaughtMessage(L);
  return lua_error(L);  // this frame holds nothing with a destructor
}

// The only maker of bindings: whatever it is given, it hands on wrapped.
struct BindingMaker {
  template <LuaFunction F>
  static constexpr HostBinding Make(ApiDescriber describe = nullptr, bool selfListed = false);
};
}  // namespace detail

// A function as the registrations take it: always one the catching wrapper made (Bound<f>, or
// the templates of host_function.h, which also describe it for the listing). Null stands for
// "none" (a property without a setter).
class HostBinding {
 public:
  constexpr HostBinding(std::nullptr_t) {}
  ApiDescriber describe() const { return describe_; }
  // The first parameter described is the object a method is called on.
  bool selfListed() const { return selfListed_; }
  explicit operator bool() const { return f_ != nullptr; }
  // Pushes the function (with n upvalues taken from the top, as lua_pushcclosure does).
  void Push(lua_State* L, int upvalues = 0) const { lua_pushcclosure(L, f_, upvalues); }

 private:
  friend struct detail::BindingMaker;
  constexpr HostBinding(lua_CFunction f, ApiDescriber describe, bool selfListed)
      : f_(f), describe_(describe), selfListed_(selfListed) {}
  lua_CFunction f_ = nullptr;
  ApiDescriber describe_ = nullptr;
  bool selfListed_ = false;
};

template <LuaFunction F>
constexpr HostBinding detail::BindingMaker::Make(ApiDescriber describe, bool selfListed) {
  return HostBinding(&Caught<F>, describe, selfListed);
}

template <LuaFunction F>
inline constexpr HostBinding Bound = detail::BindingMaker::Make<F>();

// Checks that a scope leaves the Lua stack `change` slots above where it found it (0: as it
// found it). In debug and sanitizer builds a miscount aborts at scope exit, naming the file and
// line; in release builds it is nothing. It never repairs the stack: each path pops what it pushed.
//
//   StackCheck check(L, 1);  // this function leaves one result
class StackCheck {
 public:
#ifdef NDEBUG
  StackCheck(lua_State*, int = 0) {}
#else
  // The hook a miscount calls (tests replace it to observe one); the default logs and aborts.
  using Failure = void (*)(const char* file, int line, int expected, int actual);
  static Failure& OnFailure();

  StackCheck(lua_State* L, int change = 0, const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : L_(L), expected_(lua_gettop(L) + change), unwinding_(std::uncaught_exceptions()), file_(file), line_(line) {}
  ~StackCheck() {
    // An exception the scope did not expect (out of memory) is not hidden behind an abort.
    if (std::uncaught_exceptions() > unwinding_) return;
    const int actual = lua_gettop(L_);
    if (actual != expected_) OnFailure()(file_, line_, expected_, actual);
  }
  StackCheck(const StackCheck&) = delete;
  StackCheck& operator=(const StackCheck&) = delete;

 private:
  lua_State* L_;
  int expected_;
  int unwinding_;
  const char* file_;
  int line_;
#endif
};

// Calls the function below nargs arguments under lua_pcall with a traceback. On an error
// returns false and leaves "message\ntraceback" on the stack in place of the function.
bool ProtectedCall(lua_State* L, int nargs, int nresults);

}  // namespace hatchway
