#pragma once
// The type of a C++ value as the Lua language server writes it, for the listing of the
// interface (script_api.h): what Check takes and Push gives (script_value.h). A ScriptValue
// whose name is not a Lua type may say `luaType` ("string?" for an error that may be nil).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/delegate.h"
#include "platform/script/script_api.h"
#include "platform/script/script_value.h"

namespace hatchway {

namespace detail {
// The script name of a host class, "any" for Object or a class without a record.
std::string HostTypeName(const std::type_info& type);
// Names the unnamed parameters after their types ("resItem", "s", "fn"), the same one twice
// with a number.
void NameParams(std::vector<ApiParam>& params);
// "T?", and "any" as it is.
std::string Nullable(std::string type);

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsDelegate : std::false_type {};
template <class Sig>
struct IsDelegate<Delegate<Sig>> : std::true_type {
  using Signature = Sig;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Value = T;
};
}  // namespace detail

template <class T>
std::string LuaTypeName();

template <class Sig>
struct FunTypeName;
template <class R, class... A>
struct FunTypeName<R(A...)> {
  static ApiSignature Signature() {
    ApiSignature sig;
    (sig.params.push_back({"", LuaTypeName<A>()}), ...);
    if constexpr (!std::is_void_v<R>) sig.results.push_back(LuaTypeName<R>());
    detail::NameParams(sig.params);
    return sig;
  }
  static std::string Get() { return FunType(Signature()); }
};

template <class T>
std::string LuaTypeName() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<D>) {
    return "nil";
  } else if constexpr (requires { ScriptValue<D>::luaType; }) {
    return ScriptValue<D>::luaType;
  } else if constexpr (std::is_same_v<D, bool>) {
    return "boolean";
  } else if constexpr (std::is_integral_v<D>) {
    return "integer";
  } else if constexpr (std::is_floating_point_v<D>) {
    return "number";
  } else if constexpr (std::is_enum_v<D>) {
    return kScriptEnumName<D>;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return "string";
  } else if constexpr (detail::IsDelegate<D>::value) {
    return FunTypeName<typename detail::IsDelegate<D>::Signature>::Get();
  } else if constexpr (detail::IsOptional<D>::value && !requires { ScriptValue<D>::name; }) {
    return LuaTypeName<typename detail::IsOptional<D>::Value>() + "?";
  } else if constexpr (requires { ScriptValue<D>::name; }) {
    const std::string_view name = ScriptValue<D>::name;
    if (name != "object") return std::string(name) + (detail::IsShared<D>::value || detail::IsOptional<D>::value ? "?" : "");
    if constexpr (detail::IsShared<D>::value) {
      return detail::Nullable(detail::HostTypeName(typeid(typename detail::IsShared<D>::Element)));
    } else if constexpr (std::is_pointer_v<D>) {
      return detail::Nullable(detail::HostTypeName(typeid(std::remove_cv_t<std::remove_pointer_t<D>>)));
    } else {
      return detail::HostTypeName(typeid(D));
    }
  } else {
    return detail::HostTypeName(typeid(D));  // a host object taken by reference
  }
}

}  // namespace hatchway
