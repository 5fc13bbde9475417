/*
 * Converts between Lua stack values and C++ ones: boxed objects for host parameters, and float
 * structs held as Lua tables with one-letter fields. Values of the wrong kind end in
 * ThrowBadArgument, which names the argument, the expected type and what came instead.
 */
#include "platform/lua/script_value.h"

#include <cstring>

namespace hatchway {

namespace {

std::string Got(lua_State* L, int idx) {
  if (HostRef* ref = ToHostRef(L, idx)) return ref->type->name;
  return lua_typename(L, lua_type(L, idx));
}

void PushValueMetatable(lua_State* L, const char* type) {
  if (lua_getfield(L, LUA_REGISTRYINDEX, ValueTypeKey(type).c_str()) != LUA_TTABLE) {
    // Takes the non-table value off again, so the stack is unchanged when this throws.
    lua_pop(L, 1);
    throw ScriptError(std::string("no value-type binder registered for ") + type);
  }
}

}  // namespace

std::string ValueTypeKey(const char* type) { return std::string("hatchway.value.") + type; }

void ThrowBadArgument(lua_State* L, int idx, const char* expected) {
  throw ScriptError("bad argument #" + std::to_string(idx) + " (" + expected + " expected, got " + Got(L, idx) + ")");
}

ObjectPtr ScriptValue<ObjectPtr>::Check(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return nullptr;
    case LUA_TBOOLEAN: return MakeBox<bool>(lua_toboolean(L, idx));
    case LUA_TNUMBER:
      // Lua's number subtype decides: 3 boxes as an int32, 3.0 as a float.
      if (lua_isinteger(L, idx)) return MakeBox<std::int32_t>(static_cast<std::int32_t>(lua_tointeger(L, idx)));
      return MakeBox<float>(static_cast<float>(lua_tonumber(L, idx)));
    case LUA_TSTRING: return MakeBox<std::string>(ScriptValue<std::string>::Check(L, idx));
    default:
      if (HostRef* ref = ToHostRef(L, idx)) {
        if (ObjectPtr obj = SharedObject(*ref)) return obj;
        // A reference whose object is gone reads as null; a live one without a shared object is
        // refused below.
        if (!ref->alive()) return nullptr;
      }
      ThrowBadArgument(L, idx, name);
  }
}

void ValueTable::Push(lua_State* L, const char* type, const float* values, const char* names) {
  // Comes first so that a missing binder throws before the table is built.
  PushValueMetatable(L, type);
  lua_createtable(L, 0, static_cast<int>(std::strlen(names)));
  // Each character of names is one key: with "xyz", values[0] goes to x, values[1] to y and
  // values[2] to z.
  for (const char* n = names; *n; ++n) {
    lua_pushlstring(L, n, 1);
    lua_pushnumber(L, *values++);
    lua_rawset(L, -3);
  }
  // Swaps the two so that the metatable is on top, where lua_setmetatable takes it from.
  lua_rotate(L, -2, 1);
  lua_setmetatable(L, -2);
}

void ValueTable::Check(lua_State* L, int idx, const char* type, const char* names, float* out) {
  if (lua_type(L, idx) != LUA_TTABLE) ThrowBadArgument(L, idx, type);
  // A negative idx would shift with each key pushed below, so it is made absolute first.
  const int at = lua_absindex(L, idx);
  for (const char* n = names; *n; ++n, ++out) {
    lua_pushlstring(L, n, 1);
    const int t = lua_rawget(L, at);
    const lua_Number v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    // Tests the field's own type, since lua_tonumber would also convert a numeric string such as
    // "1"; an absent field is nil and is refused too.
    if (t != LUA_TNUMBER) ThrowBadArgument(L, idx, type);
    *out = static_cast<float>(v);
  }
}

}  // namespace hatchway
