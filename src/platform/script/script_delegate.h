#pragma once
// Lua functions as host callbacks (Delegate<Sig>). The delegate's identity is the function, so
// removing "the same function" from a listener list works; it holds the function until the last
// copy goes; called after its domain has gone it does nothing and returns a default value. An
// error in the function is logged with its traceback and the call returns a default value.
//
// Host code takes a callback of a shape ("Action<float>", "Func<int>") only when the domain has
// an adapter for that shape, and one of a named host callback type ("ResLoadedHandler") only
// when it also has a convertor for that type; otherwise the binding fails naming what is missing.
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/core/delegate.h"
#include "platform/core/log.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_ref.h"
#include "platform/script/script_type_name.h"
#include "platform/script/script_value.h"

namespace hatchway {

// The host callback type a signature stands for where it has a name of its own.
template <class Sig>
inline constexpr const char* kHostCallbackName = nullptr;
template <>
inline constexpr const char* kHostCallbackName<void(ObjectPtr)> = "ResLoadedHandler";

template <class Sig>
struct DelegateShape;
template <class... A>
struct DelegateShape<void(A...)> {
  static std::string Name() {
    std::string s = "Action";
    if constexpr (sizeof...(A) > 0) {
      s += '<';
      ((s += std::string(ScriptValue<std::decay_t<A>>::name) + ","), ...);
      s.back() = '>';
    }
    return s;
  }
};
template <class R, class... A>
struct DelegateShape<R(A...)> {
  static std::string Name() {
    std::string s = "Func<";
    ((s += std::string(ScriptValue<std::decay_t<A>>::name) + ","), ...);
    return s + ScriptValue<R>::name + ">";
  }
};

namespace detail {
// Throws ScriptError unless the domain of L has the adapter (and the convertor, when named).
void RequireDelegateShape(lua_State* L, const std::string& shape, const char* hostCallback);
DelegateKey ScriptFunctionKey(lua_State* L, int idx);
// Logs the error at the top of L (message and traceback) and pops it.
void ReportScriptError(lua_State* L);
}  // namespace detail

// Calls fn with args; on an error logs it and returns R{}.
template <class R, class... A>
R CallScript(const ScriptRef& fn, const A&... args) {
  lua_State* L = fn.Push();
  if (!L) return R();
  const int base = lua_gettop(L) - 1;
  try {
    (Push(L, args), ...);
  } catch (const std::exception& e) {
    lua_settop(L, base);
    Log::Error(e.what());
    return R();
  }
  if (!ProtectedCall(L, sizeof...(A), std::is_void_v<R> ? 0 : 1)) {
    detail::ReportScriptError(L);
    lua_settop(L, base);
    return R();
  }
  if constexpr (std::is_void_v<R>) {
    lua_settop(L, base);
  } else {
    R result{};
    try {
      result = Check<R>(L, -1);
    } catch (const std::exception& e) {
      Log::Error(std::string("a script callback returned a wrong value: ") + e.what());
    }
    lua_settop(L, base);
    return result;
  }
}

// The function at idx as a delegate. Throws ScriptError for nil or any other value that is not a
// function (a null callback would only fail later, far from the call that stored it), or when
// the shape is not registered.
template <class Sig>
Delegate<Sig> ToDelegate(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TFUNCTION) ThrowBadArgument(L, idx, "function");
  detail::RequireDelegateShape(L, DelegateShape<Sig>::Name(), kHostCallbackName<Sig>);
  auto fn = std::make_shared<ScriptRef>(L, idx);
  return Delegate<Sig>(
      [fn](auto&&... args) { return CallScript<typename std::function<Sig>::result_type>(*fn, args...); },
      detail::ScriptFunctionKey(L, idx));
}

// The function at idx as a callback of a named host callback type of that signature (a
// convertor's target, "TweenSetter<float>"): as ToDelegate, and the convertor must be registered.
template <class Sig>
Delegate<Sig> ToHostCallback(lua_State* L, int idx, const char* hostCallback) {
  if (lua_type(L, idx) == LUA_TFUNCTION) detail::RequireDelegateShape(L, DelegateShape<Sig>::Name(), hostCallback);
  return ToDelegate<Sig>(L, idx);
}

// The function at idx as ToHostCallback, or a null delegate where the argument is nil or left
// out: for the few callbacks a binding documents as optional ("[, onComplete]").
template <class Sig>
Delegate<Sig> ToOptionalCallback(lua_State* L, int idx, const char* hostCallback = kHostCallbackName<Sig>) {
  if (lua_isnoneornil(L, idx)) return nullptr;
  return hostCallback ? ToHostCallback<Sig>(L, idx, hostCallback) : ToDelegate<Sig>(L, idx);
}

template <class Sig>
struct ScriptValue<Delegate<Sig>> {
  static constexpr const char* name = "function";
  static Delegate<Sig> Check(lua_State* L, int idx) { return ToDelegate<Sig>(L, idx); }
};

// A parameter of a bound function that takes an optional callback.
template <class Sig>
struct OptionalCallback : Delegate<Sig> {
  OptionalCallback(Delegate<Sig> d) : Delegate<Sig>(std::move(d)) {}  // NOLINT: converts like its base
};

namespace detail {
template <class Sig>
struct IsDelegate<OptionalCallback<Sig>> : std::true_type {  // listed as the function type it takes
  using Signature = Sig;
};
}  // namespace detail

template <class Sig>
struct ScriptValue<OptionalCallback<Sig>> {
  static constexpr const char* name = "function";
  static OptionalCallback<Sig> Check(lua_State* L, int idx) { return ToOptionalCallback<Sig>(L, idx); }
};

}  // namespace hatchway
