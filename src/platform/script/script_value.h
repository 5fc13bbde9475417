#pragma once
// Values between C++ and Lua: ScriptValue<T>::Push and ::Check for the types bindings take and
// return. Check throws ScriptError naming the argument and the expected type (lua_boundary.h).
// Shared objects, scene objects and components go as host references (host_ref.h); the engine's
// vectors and rotation as plain value tables once their binders are registered (value_types.h).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "platform/core/enum_values.h"
#include "platform/engine/math.h"
#include "platform/script/host_ref.h"
#include "platform/script/script_error.h"

namespace hatchway {

class SceneObject;

template <class T, class = void>
struct ScriptValue;

[[noreturn]] void ThrowBadArgument(lua_State* L, int idx, const char* expected);

template <>
struct ScriptValue<bool> {
  static constexpr const char* name = "boolean";
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool Check(lua_State* L, int idx) {
    if (!lua_isboolean(L, idx)) ThrowBadArgument(L, idx, name);
    return lua_toboolean(L, idx);
  }
};

template <class T>
struct ScriptValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* name = sizeof(T) <= 4 ? "int" : "long";
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  // A number outside T's range is refused, never cut to fit.
  static T Check(lua_State* L, int idx) {
    int ok = 0;
    const lua_Integer v = lua_tointegerx(L, idx, &ok);
    if (!ok || lua_type(L, idx) != LUA_TNUMBER) ThrowBadArgument(L, idx, "integer");
    if (!std::in_range<T>(v)) {
      static const std::string range = "integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                                       std::to_string(std::numeric_limits<T>::max());
      ThrowBadArgument(L, idx, range.c_str());
    }
    return static_cast<T>(v);
  }
};

template <class T>
struct ScriptValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* name = sizeof(T) == 4 ? "float" : "double";
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Check(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) ThrowBadArgument(L, idx, "number");
    return static_cast<T>(lua_tonumber(L, idx));
  }
};

template <class E>
struct ScriptValue<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(kScriptEnumName<E> != nullptr, "give the enumeration a kScriptEnumName");
  static constexpr const char* name = kScriptEnumName<E>;
  using Underlying = std::underlying_type_t<E>;
  static void Push(lua_State* L, E v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static E Check(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER || !lua_isinteger(L, idx)) ThrowBadArgument(L, idx, name);
    return static_cast<E>(static_cast<Underlying>(lua_tointeger(L, idx)));
  }
};

// A view of the Lua string, valid while the call that received it runs.
template <>
struct ScriptValue<std::string_view> {
  static constexpr const char* name = "string";
  static std::string_view Check(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) ThrowBadArgument(L, idx, name);
    std::size_t size = 0;
    const char* s = lua_tolstring(L, idx, &size);
    return std::string_view(s, size);
  }
};

template <>
struct ScriptValue<std::string> {
  static constexpr const char* name = "string";
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  static std::string Check(lua_State* L, int idx) { return std::string(ScriptValue<std::string_view>::Check(L, idx)); }
};

// An argument that may be left out or nil, and a result that may be nil.
template <class T>
struct ScriptValue<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) ScriptValue<T>::Push(L, *v);
    else lua_pushnil(L);
  }
  static std::optional<T> Check(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return ScriptValue<T>::Check(L, idx);
  }
};

template <>
struct ScriptValue<ObjectPtr> {
  static constexpr const char* name = "object";
  static void Push(lua_State* L, const ObjectPtr& v) { PushObject(L, v); }
  static ObjectPtr Check(lua_State* L, int idx);  // host objects, and plain values boxed
};

template <class T>
struct ScriptValue<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>>> {
  static constexpr const char* name = "object";
  static void Push(lua_State* L, const std::shared_ptr<T>& v) { PushObject(L, v); }
  static std::shared_ptr<T> Check(lua_State* L, int idx) { return ToShared<T>(L, idx); }
};

// Scene objects and components by pointer: nil for null or destroyed.
template <class T>
struct ScriptValue<T*> {
  static constexpr const char* name = "object";
  static void Push(lua_State* L, T* v) {
    if constexpr (std::is_same_v<T, SceneObject>) PushSceneObject(L, v);
    else PushComponent(L, v);
  }
  static T* Check(lua_State* L, int idx) { return ToHost<T>(L, idx); }
};

// The engine's value types, as tables with the class's metatable, kept in the registry under
// ValueTypeKey(type) by the type's binder.
std::string ValueTypeKey(const char* type);

struct ValueTable {
  // The fields named by the letters of names, from values.
  static void Push(lua_State* L, const char* type, const float* values, const char* names);
  // Reads the fields named by the letters of names into out; throws if one is not a number.
  static void Check(lua_State* L, int idx, const char* type, const char* names, float* out);
};

// A value made only of floats, one field per letter of Self::fields, in that order.
template <class T, class Self>
struct FloatFields {
  static void Push(lua_State* L, const T& v) {
    static_assert(sizeof(T) == sizeof(float) * std::char_traits<char>::length(Self::fields));
    ValueTable::Push(L, Self::name, reinterpret_cast<const float*>(&v), Self::fields);
  }
  static T Check(lua_State* L, int idx) {
    T v;
    ValueTable::Check(L, idx, Self::name, Self::fields, reinterpret_cast<float*>(&v));
    return v;
  }
};

template <>
struct ScriptValue<Vector2> : FloatFields<Vector2, ScriptValue<Vector2>> {
  static constexpr const char* name = "Vector2";
  static constexpr const char* fields = "xy";
};
template <>
struct ScriptValue<Vector3> : FloatFields<Vector3, ScriptValue<Vector3>> {
  static constexpr const char* name = "Vector3";
  static constexpr const char* fields = "xyz";
};
template <>
struct ScriptValue<Quaternion> : FloatFields<Quaternion, ScriptValue<Quaternion>> {
  static constexpr const char* name = "Quaternion";
  static constexpr const char* fields = "xyzw";
};
template <>
struct ScriptValue<Color> : FloatFields<Color, ScriptValue<Color>> {
  static constexpr const char* name = "Color";
  static constexpr const char* fields = "rgba";
};

template <class T>
void Push(lua_State* L, const T& v) {
  ScriptValue<std::decay_t<T>>::Push(L, v);
}

template <class T>
std::decay_t<T> Check(lua_State* L, int idx) {
  return ScriptValue<std::decay_t<T>>::Check(L, idx);
}

}  // namespace hatchway
