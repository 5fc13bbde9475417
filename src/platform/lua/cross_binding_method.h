#pragma once
// A cross-binding method record: names one method of the script types that derive from a host
// base type, by name and parameter types, and invokes it on a script object. Lua cannot overload
// a name, so where the host base has two methods of one name the script writes each under its
// name with its parameter types, `Shop["OnPurchaseFailed(Product,PurchaseFailureReason)"]`;
// otherwise the plain name does too.
//
// Invoking runs the method when the object's type has it and returns its result; without it
// nothing runs and R{} comes back. An error raised by the method is thrown as ScriptError, with
// the traceback, to the host code that called.
#include <string>
#include <type_traits>
#include <vector>

#include "platform/lua/lua_boundary.h"
#include "platform/lua/script_error.h"
#include "platform/lua/script_object.h"
#include "platform/lua/script_value.h"

namespace hatchway {

template <class Sig>
class CrossBindingMethod;

template <class R, class... A>
class CrossBindingMethod<R(A...)> {
 public:
  // paramTypes names each parameter's type; overloaded: the host base has another method of
  // this name, so only the name with the parameter types matches.
  CrossBindingMethod(std::string name, const std::vector<std::string>& paramTypes, bool overloaded = false)
      : name_(std::move(name)), overloaded_(overloaded) {
    typedName_ = name_ + "(";
    for (std::size_t i = 0; i < paramTypes.size(); ++i) typedName_ += (i ? "," : "") + paramTypes[i];
    typedName_ += ")";
  }

  const std::string& name() const { return name_; }
  // Whether the object's type has the method.
  bool Exists(const ScriptObject& obj) const {
    lua_State* L = PushFunction(obj);
    if (L) lua_pop(L, 1);
    return L != nullptr;
  }

  R Invoke(const ScriptObject& obj, const A&... args) const {
    lua_State* L = PushFunction(obj);
    if (!L) return R();
    const int base = lua_gettop(L) - 1;
    try {
      obj.Push();
      (Push(L, args), ...);
    } catch (...) {
      lua_settop(L, base);
      throw;
    }
    if (!ProtectedCall(L, 1 + static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1)) {
      std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
      lua_settop(L, base);
      throw ScriptError(std::move(message));
    }
    if constexpr (std::is_void_v<R>) {
      lua_settop(L, base);
    } else {
      // A result of the wrong kind reads as the default, as a missing method does.
      R result{};
      try {
        if (!lua_isnil(L, -1)) result = Check<R>(L, -1);
      } catch (const ScriptError&) {
        result = R{};
      }
      lua_settop(L, base);
      return result;
    }
  }

 private:
  // Pushes the method and returns the stack it is on; null when there is none.
  lua_State* PushFunction(const ScriptObject& obj) const {
    lua_State* L = obj.PushMethod(typedName_.c_str());
    if (!L && !overloaded_) L = obj.PushMethod(name_.c_str());
    return L;
  }
  std::string name_;
  std::string typedName_;
  bool overloaded_;
};

}  // namespace hatchway
