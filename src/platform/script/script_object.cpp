#include "platform/script/script_object.h"

#include "platform/script/host_ref.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_error.h"
#include "platform/script/script_value.h"

namespace hatchway {

namespace {

// Registry keys: host base class table -> its adaptor (light userdata); script object -> its
// counterpart (weak keys, so the counterpart table keeps no object alive).
const char kHostBases = 0;
const char kCounterparts = 0;

void PushWeakTable(lua_State* L, const void* key, const char* mode) {
  // Made on first use. A null mode gives an ordinary table with strong keys, so a marked base
  // class stays alive even if its global is reassigned.
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  if (mode) {
    lua_newtable(L);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
  }
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

// The class table above t in its chain (the table at __index of its metatable), pushed; false
// and nothing pushed at the top.
bool PushParent(lua_State* L, int t) {
  if (!lua_getmetatable(L, t)) return false;
  lua_pushliteral(L, "__index");
  // A function at __index ends the chain here, as following it would mean running script code.
  if (lua_rawget(L, -2) == LUA_TTABLE) {
    lua_remove(L, -2);
    return true;
  }
  lua_pop(L, 2);
  return false;
}

const CrossBindingAdaptor* HostBaseOfTable(lua_State* L, int t) {
  t = lua_absindex(L, t);
  PushWeakTable(L, &kHostBases, nullptr);
  lua_pushvalue(L, t);
  lua_rawget(L, -2);
  auto* adaptor = static_cast<const CrossBindingAdaptor*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return adaptor;
}

// Looks the global path of the class at classIdx up: a global of its own first, otherwise a
// field of a global table (not of the global table itself, which is a global too); pushes nothing.
bool FindGlobalName(lua_State* L, int classIdx, std::string& out) {
  StackCheck check(L);
  lua_pushglobaltable(L);
  const int globals = lua_gettop(L);
  for (int depth = 1; depth <= 2; ++depth) {
    lua_pushnil(L);
    while (lua_next(L, globals)) {
      if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE) {
        if (depth == 1 && lua_rawequal(L, -1, classIdx)) {
          out = lua_tostring(L, -2);
          lua_pop(L, 3);
          return true;
        }
        if (depth == 2 && !lua_rawequal(L, -1, globals)) {
          lua_pushnil(L);
          while (lua_next(L, -2)) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, classIdx)) {
              out = std::string(lua_tostring(L, -4)) + "." + lua_tostring(L, -2);
              lua_pop(L, 5);
              return true;
            }
            lua_pop(L, 1);
          }
        }
      }
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  return false;
}

}  // namespace

lua_State* ScriptObject::PushMethod(const char* name) const {
  lua_State* L = Push();
  if (!L) return nullptr;
  // Raw steps up the class chain: no __index function of the module runs from here.
  for (int depth = 0; depth < 64; ++depth) {
    lua_pushstring(L, name);
    // A value of that name that is no function does not end the search; the next class up is
    // tried.
    if (lua_rawget(L, -2) == LUA_TFUNCTION) {
      lua_remove(L, -2);
      return L;
    }
    lua_pop(L, 1);
    if (!PushParent(L, -1)) break;
    lua_remove(L, -2);
  }
  lua_pop(L, 1);
  return nullptr;
}

std::string ScriptObject::typeName() const {
  lua_State* L = Push();
  if (!L) return "(script type of a closed domain)";
  std::string name = "(unnamed script type)";
  if (lua_getmetatable(L, -1)) {
    name = ScriptTypeName(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return name;
}

void ScriptValue<std::shared_ptr<ScriptObject>>::Push(lua_State* L, const std::shared_ptr<ScriptObject>& v) {
  lua_State* from = v ? v->Push() : nullptr;
  if (!from) {
    lua_pushnil(L);
    return;
  }
  // The object lands on the domain's main stack, while L may be a coroutine of the same state.
  if (from != L) lua_xmove(from, L, 1);
}

std::shared_ptr<ScriptObject> ScriptValue<std::shared_ptr<ScriptObject>>::Check(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return nullptr;
  if (lua_type(L, idx) != LUA_TTABLE) ThrowBadArgument(L, idx, name);
  return std::make_shared<ScriptObject>(L, idx);
}

void NewScriptObject(lua_State* L, int classIdx) {
  classIdx = lua_absindex(L, classIdx);
  if (lua_type(L, classIdx) != LUA_TTABLE) ThrowBadArgument(L, classIdx, "script type");
  lua_pushliteral(L, "__index");
  // Objects find their class's fields through the __index of the class, so a class without one is
  // pointed at itself; one that is already set stays.
  if (lua_rawget(L, classIdx) == LUA_TNIL) {
    lua_pushliteral(L, "__index");
    lua_pushvalue(L, classIdx);
    lua_rawset(L, classIdx);
  }
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushvalue(L, classIdx);
  lua_setmetatable(L, -2);
}

bool IsScriptObjectOf(lua_State* L, int idx, int classIdx) {
  classIdx = lua_absindex(L, classIdx);
  if (lua_type(L, idx) != LUA_TTABLE || !lua_getmetatable(L, idx)) return false;
  const bool same = lua_rawequal(L, -1, classIdx);
  lua_pop(L, 1);
  return same;
}

// Only the table itself is looked up, so a class that merely derives from a host base counts as a
// script type.
bool IsScriptType(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE && !HostBaseOfTable(L, idx); }

std::string ScriptTypeName(lua_State* L, int classIdx) {
  classIdx = lua_absindex(L, classIdx);
  std::string name;
  if (lua_type(L, classIdx) == LUA_TTABLE) {
    lua_pushliteral(L, "__name");
    if (lua_rawget(L, classIdx) == LUA_TSTRING) name = lua_tostring(L, -1);
    lua_pop(L, 1);
    if (!name.empty() || FindGlobalName(L, classIdx, name)) return name;
  }
  return "(unnamed script type)";
}

void DeclareHostBase(lua_State* L, const CrossBindingAdaptor& adaptor) {
  StackCheck check(L);
  ScriptDomain::From(L).PushGlobalTable(adaptor.baseType());
  PushWeakTable(L, &kHostBases, nullptr);
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, const_cast<CrossBindingAdaptor*>(&adaptor));
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

const CrossBindingAdaptor* FindHostBase(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TTABLE) return nullptr;
  StackCheck check(L);
  lua_pushvalue(L, idx);
  for (int depth = 0; depth < 64 && PushParent(L, -1); ++depth) {
    lua_remove(L, -2);
    if (const CrossBindingAdaptor* adaptor = HostBaseOfTable(L, -1)) {
      lua_pop(L, 1);
      return adaptor;
    }
  }
  lua_pop(L, 1);
  // An object's metatable is its class, which PushParent skips over when it has __index = itself.
  if (!lua_getmetatable(L, idx)) return nullptr;
  const CrossBindingAdaptor* adaptor = HostBaseOfTable(L, -1);
  lua_pop(L, 1);
  return adaptor;
}

void PushHostCounterpart(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  PushWeakTable(L, &kCounterparts, "k");
  lua_pushvalue(L, idx);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

void SetHostCounterpart(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  PushWeakTable(L, &kCounterparts, "k");
  lua_pushvalue(L, idx);
  // Below the table and key just pushed lies the caller's reference, at -3; the last pop removes
  // it together with the table.
  lua_pushvalue(L, -3);
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

ObjectPtr CounterpartOf(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  if (lua_isnoneornil(L, idx)) return nullptr;
  if (HostRef* ref = ToHostRef(L, idx)) return SharedObject(*ref);
  if (lua_type(L, idx) != LUA_TTABLE) ThrowBadArgument(L, idx, "script object");
  StackCheck check(L);
  PushHostCounterpart(L, idx);
  HostRef* kept = ToHostRef(L, -1);
  const bool known = kept != nullptr;
  ObjectPtr made = kept ? SharedObject(*kept) : nullptr;
  lua_pop(L, 1);
  if (made) return made;
  const CrossBindingAdaptor* adaptor = FindHostBase(L, idx);
  if (!adaptor) {
    std::string type = "no script type";
    if (lua_getmetatable(L, idx)) {
      type = ScriptTypeName(L, -1);
      lua_pop(L, 1);
    }
    throw ScriptError("bad argument #" + std::to_string(idx) + " (an object of " + type + ", which derives from no host type)");
  }
  made = adaptor->CreateObject(ScriptDomain::From(L), std::make_shared<ScriptObject>(L, idx));
  if (!made) {
    if (known) return nullptr;  // a destroyed component
    throw ScriptError(std::string("objects deriving from ") + adaptor->baseType() + " are made by the host");
  }
  // The entry keeps the counterpart only weakly: the counterpart holds its script object, and a
  // strong entry would close a cycle through C++ that the collector cannot see.
  PushObject(L, made);
  HostRef& entry = *ToHostRef(L, -1);
  entry.weak = entry.strong;
  entry.strong.reset();
  SetHostCounterpart(L, idx);
  return made;
}

}  // namespace hatchway
