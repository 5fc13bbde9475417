#pragma once
// Bindings made from C++ functions and fields: the arguments are checked by their types
// (script_value.h) and the result pushed, all behind the one boundary (lua_boundary.h).
//
//   ScriptClass::Static(domain, "ResManager").Method("GetResItem", HostFunction<&ResManager::GetResItem>);
//   ScriptClass::Instance(domain, type).Property("size", HostGetter<&ResItem::size>, HostSetter<&ResItem::size>);
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/script/lua_boundary.h"
#include "platform/script/script_api.h"
#include "platform/script/script_type_name.h"
#include "platform/script/script_value.h"

namespace hatchway {

namespace detail {

// Host objects are taken by non-const reference (null is an error); other values by value.
template <class A>
using ArgStorage = std::conditional_t<std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>,
                                      A, std::decay_t<A>>;

template <class A>
ArgStorage<A> CheckArg(lua_State* L, int idx) {
  if constexpr (std::is_reference_v<ArgStorage<A>>) {
    return CheckHost<std::remove_reference_t<A>>(L, idx);
  } else {
    return Check<A>(L, idx);
  }
}

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<ArgStorage<A>...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
  using Result = R;
  using Class = C;
  using Args = std::tuple<ArgStorage<A>...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};

template <class Tuple, std::size_t... I>
Tuple CheckArgs(lua_State* L, int first, std::index_sequence<I...>) {
  return Tuple{CheckArg<std::tuple_element_t<I, Tuple>>(L, first + static_cast<int>(I))...};
}

template <class R, class Call>
int PushResult(lua_State* L, Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return 0;
  } else if constexpr (std::is_reference_v<R> && std::is_class_v<std::remove_reference_t<R>> &&
                       !std::is_same_v<std::decay_t<R>, std::string>) {
    call();  // a fluent `return *this`: nothing to hand back
    return 0;
  } else {
    Push(L, call());
    return 1;
  }
}

template <auto Fn>
int CallFunction(lua_State* L) {
  using S = Signature<decltype(Fn)>;
  using Args = typename S::Args;
  auto args = CheckArgs<Args>(L, 1, std::make_index_sequence<std::tuple_size_v<Args>>{});
  return PushResult<typename S::Result>(L, [&]() -> decltype(auto) { return std::apply(Fn, std::move(args)); });
}

template <auto Fn>
int CallMethod(lua_State* L) {
  using S = Signature<decltype(Fn)>;
  using Args = typename S::Args;
  auto& self = CheckHost<typename S::Class>(L, 1);
  auto args = CheckArgs<Args>(L, 2, std::make_index_sequence<std::tuple_size_v<Args>>{});
  return PushResult<typename S::Result>(L, [&]() -> decltype(auto) {
    return std::apply([&](auto&&... a) -> decltype(auto) { return (self.*Fn)(std::forward<decltype(a)>(a)...); },
                      std::move(args));
  });
}

template <class M>
struct FieldOf;
template <class T, class C>
struct FieldOf<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto Field>
int GetField(lua_State* L) {
  using F = FieldOf<decltype(Field)>;
  Push(L, CheckHost<typename F::Class>(L, 1).*Field);
  return 1;
}

template <auto Field>
int SetField(lua_State* L) {
  using F = FieldOf<decltype(Field)>;
  auto& self = CheckHost<typename F::Class>(L, 1);
  self.*Field = Check<typename F::Type>(L, 3);
  return 0;
}

// Static fields: the getter sees the class table at 1, the setter the new value at 3.
template <auto* Var>
int GetStatic(lua_State* L) {
  Push(L, *Var);
  return 1;
}

template <auto* Var>
int SetStatic(lua_State* L) {
  *Var = Check<std::remove_reference_t<decltype(*Var)>>(L, 3);
  return 0;
}

// A property setter made of a function of the object and the new value.
template <auto Fn>
int SetWith(lua_State* L) {
  using Args = typename Signature<decltype(Fn)>::Args;
  Fn(CheckArg<std::tuple_element_t<0, Args>>(L, 1), CheckArg<std::tuple_element_t<1, Args>>(L, 3));
  return 0;
}

// A static function called as a property: no arguments.
template <auto Fn>
int GetCall(lua_State* L) {
  Push(L, Fn());
  return 1;
}

// What the interface listing says of a binding made from Fn: its parameters (with the object
// first for a free function) and its result, as PushResult hands it back.
template <class R>
void DescribeResult(ApiSignature& sig) {
  if constexpr (!std::is_void_v<R> && !(std::is_reference_v<R> && std::is_class_v<std::remove_reference_t<R>> &&
                                        !std::is_same_v<std::decay_t<R>, std::string>)) {
    sig.results.push_back(LuaTypeName<R>());
  }
}

template <class F>
struct Describer;
template <class R, class... A>
struct Describer<R (*)(A...)> {
  static ApiSignature Get() {
    ApiSignature sig;
    (sig.params.push_back({"", LuaTypeName<A>()}), ...);
    NameParams(sig.params);
    DescribeResult<R>(sig);
    return sig;
  }
};
template <class R, class C, class... A>
struct Describer<R (C::*)(A...)> : Describer<R (*)(A...)> {};
template <class R, class C, class... A>
struct Describer<R (C::*)(A...) const> : Describer<R (*)(A...)> {};

template <auto Fn>
ApiSignature Describe() {
  return Describer<decltype(Fn)>::Get();
}

template <class T>
ApiSignature DescribeValue() {
  return {{}, {LuaTypeName<T>()}};
}

}  // namespace detail

template <auto Fn>
inline constexpr HostBinding HostFunction =
    detail::BindingMaker::Make<&detail::CallFunction<Fn>>(&detail::Describe<Fn>, true);
template <auto Fn>
inline constexpr HostBinding HostMethod = detail::BindingMaker::Make<&detail::CallMethod<Fn>>(&detail::Describe<Fn>);
template <auto Field>
inline constexpr HostBinding HostGetter = detail::BindingMaker::Make<&detail::GetField<Field>>(
    &detail::DescribeValue<typename detail::FieldOf<decltype(Field)>::Type>);
template <auto Field>
inline constexpr HostBinding HostSetter = Bound<&detail::SetField<Field>>;
template <auto* Var>
inline constexpr HostBinding StaticGetter = detail::BindingMaker::Make<&detail::GetStatic<Var>>(
    &detail::DescribeValue<std::remove_reference_t<decltype(*Var)>>);
template <auto* Var>
inline constexpr HostBinding StaticSetter = Bound<&detail::SetStatic<Var>>;
template <auto Fn>
inline constexpr HostBinding HostSetterFunction = Bound<&detail::SetWith<Fn>>;
template <auto Fn>
inline constexpr HostBinding StaticCallGetter =
    detail::BindingMaker::Make<&detail::GetCall<Fn>>(&detail::Describe<Fn>);

}  // namespace hatchway
