#pragma once
// The names of an enumeration's values, given once beside the enumeration and read by
// everything that shows or reads them: the script constants (ConsentStatus.Obtained), the
// to-string of log lines, the test store's settings.
//
//   template <>
//   inline constexpr const char* kScriptEnumName<ProductType> = "ProductType";
//   template <>
//   inline constexpr EnumValue<ProductType> kScriptEnumValues<ProductType>[] = {
//       {"Consumable", ProductType::Consumable}, ...};
#include <cstddef>
#include <type_traits>

namespace hatchway {

template <class E>
struct EnumValue {
  const char* name;
  E value;
};

// The name the enumeration has in script, in messages and in delegate shapes; specialise it for
// each one that crosses into script.
template <class E>
inline constexpr const char* kScriptEnumName = nullptr;

// Its values with their names, in the order script and the type definitions list them;
// specialised as an array of EnumValue<E>.
template <class E>
inline constexpr std::nullptr_t kScriptEnumValues = nullptr;

template <class E>
inline constexpr bool kHasEnumValues = !std::is_same_v<std::decay_t<decltype(kScriptEnumValues<E>)>, std::nullptr_t>;

// The value's name; "" for a value without one.
template <class E>
constexpr const char* EnumValueName(E value) {
  static_assert(kHasEnumValues<E>, "give the enumeration its kScriptEnumValues");
  for (const EnumValue<E>& v : kScriptEnumValues<E>) {
    if (v.value == value) return v.name;
  }
  return "";
}

}  // namespace hatchway
