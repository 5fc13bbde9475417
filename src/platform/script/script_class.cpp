#include "platform/script/script_class.h"

#include <string>

#include "platform/script/host_ref.h"
#include "platform/script/script_domain.h"

namespace hatchway {

namespace {

// The index functions below are plain C frames: what they call may raise a Lua error.

// Calls the accessor at the top with the stack as the metamethod got it (the accessor itself
// stays above the arguments it reads) and returns what it returns.
int CallAccessor(lua_State* L) { return lua_tocfunction(L, -1)(L); }

int StaticIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) return CallAccessor(L);
  lua_pushnil(L);
  return 1;
}

int StaticNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TFUNCTION) return CallAccessor(L);
  lua_pushvalue(L, 2);
  const bool readOnly = lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL;
  return luaL_error(L, "%s %s of a host class", readOnly ? "cannot set the read-only property" : "no field",
                    lua_tostring(L, 2));
}

// Looks key (at 2) up in the member table `which` of the type chain; leaves the hit on top.
bool FindMember(lua_State* L, const HostType* type, const char* which) {
  for (const HostType* t = type; t; t = t->parent) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, t) != LUA_TTABLE) {
      lua_pop(L, 1);
      continue;
    }
    lua_getfield(L, -1, which);  // a plain table of ours
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) != LUA_TNIL) {
      lua_replace(L, -3);
      lua_pop(L, 1);
      return true;
    }
    lua_pop(L, 3);
  }
  return false;
}

// What a host object's key resolved to, per type, so a read walks the type chain only once per
// key: a getter is kept as a light userdata (methods and constants are never one), a method or
// constant as itself. Registrations clear every cache (ClearMemberCaches), as they may shadow a
// member found on a parent.
char memberCaches;  // registry key of the list of every type's two caches
char cachesFilled;  // registry key of a flag: some cache holds an entry

lua_CFunction AsFunction(void* p) { return reinterpret_cast<lua_CFunction>(p); }
void* AsPointer(lua_CFunction f) { return reinterpret_cast<void*>(f); }

// Stores the value at the top under the key at 2 in the cache at upvalue `cache`.
void Remember(lua_State* L, int cache) {
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, lua_upvalueindex(cache));
  lua_pushboolean(L, 1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &cachesFilled);
}

int InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  switch (lua_rawget(L, lua_upvalueindex(2))) {
    case LUA_TLIGHTUSERDATA:
      return AsFunction(lua_touserdata(L, -1))(L);
    case LUA_TNIL:
      lua_pop(L, 1);
      break;
    default:
      return 1;
  }
  auto* type = static_cast<const HostType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (FindMember(L, type, "methods")) {
    Remember(L, 2);
    return 1;
  }
  if (FindMember(L, type, "getters")) {
    const lua_CFunction get = lua_tocfunction(L, -1);
    lua_pushlightuserdata(L, AsPointer(get));
    Remember(L, 2);
    lua_pop(L, 1);
    return CallAccessor(L);
  }
  lua_pushnil(L);
  return 1;
}

int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TFUNCTION) return CallAccessor(L);
  lua_pop(L, 1);
  auto* type = static_cast<const HostType*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (FindMember(L, type, "setters")) {
    Remember(L, 2);
    return CallAccessor(L);
  }
  return luaL_error(L, "cannot set %s.%s", type->name.c_str(), lua_tostring(L, 2));
}

// Pushes a new cache table, listed for clearing.
void NewMemberCache(lua_State* L) {
  lua_newtable(L);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &memberCaches) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &memberCaches);
  }
  lua_pushvalue(L, -2);
  lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
  lua_pop(L, 1);
}

void ClearMemberCaches(lua_State* L) {
  // Registrations come by the hundred before any script runs: then there is nothing to clear.
  const bool filled = lua_rawgetp(L, LUA_REGISTRYINDEX, &cachesFilled) == LUA_TBOOLEAN;
  lua_pop(L, 1);
  if (!filled) return;
  lua_pushnil(L);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &cachesFilled);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &memberCaches) != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
      lua_pop(L, 1);
      lua_pushvalue(L, -1);
      lua_pushnil(L);
      lua_rawset(L, -4);  // clearing a field during the traversal is allowed
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

int Equal(lua_State* L) {
  HostRef* a = ToHostRef(L, 1);
  HostRef* b = ToHostRef(L, 2);
  lua_pushboolean(L, a && b && a->ptr == b->ptr);
  return 1;
}

int ToString(lua_State* L) {
  auto* ref = static_cast<HostRef*>(lua_touserdata(L, 1));
  lua_pushfstring(L, ref->alive() ? "%s: %p" : "%s: null", ref->type->name.c_str(), ref->ptr);
  return 1;
}

void NewTable(lua_State* L, int at, const char* field) {
  lua_newtable(L);
  lua_setfield(L, at < 0 ? at - 1 : at, field);
}

}  // namespace

void PushTypeMetatable(lua_State* L, const HostType& type) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &type) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  NewTable(L, -1, "methods");
  NewTable(L, -1, "getters");
  NewTable(L, -1, "setters");
  lua_pushstring(L, type.name.c_str());
  lua_setfield(L, -2, "__name");
  // Script code must not reach the collector or the accessors of host objects.
  lua_pushliteral(L, "host object");
  lua_setfield(L, -2, "__metatable");
  lua_pushlightuserdata(L, const_cast<HostType*>(&type));
  NewMemberCache(L);
  lua_pushcclosure(L, InstanceIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, const_cast<HostType*>(&type));
  NewMemberCache(L);
  lua_pushcclosure(L, InstanceNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, detail::CollectHostRef);
  lua_setfield(L, -2, "__gc");
  MarkHostMetatable(L);
  lua_pushcfunction(L, Equal);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, ToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &type);
}

ScriptClass ScriptClass::Static(ScriptDomain& domain, std::string_view name) {
  lua_State* L = domain.state();
  domain.PushGlobalTable(name);
  if (!lua_getmetatable(L, -1)) {
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "methods");
    NewTable(L, -1, "getters");
    NewTable(L, -1, "setters");
    lua_getfield(L, -1, "getters");
    lua_getfield(L, -2, "setters");
    lua_pushcclosure(L, StaticIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_getfield(L, -1, "getters");
    lua_getfield(L, -2, "setters");
    lua_pushcclosure(L, StaticNewIndex, 2);
    lua_setfield(L, -2, "__newindex");
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -3);
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  if (ScriptApi* api = domain.api()) api->Class(name).global = true;
  return ScriptClass(domain, ref, std::string(name), false);
}

ScriptClass ScriptClass::Instance(ScriptDomain& domain, const HostType& type) {
  lua_State* L = domain.state();
  PushTypeMetatable(L, type);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  if (ScriptApi* api = domain.api()) {
    for (const HostType* t = &type; t; t = t->parent) {
      ApiClass& listed = api->Class(t->name);
      if (t->parent) listed.parent = t->parent->name;
    }
  }
  return ScriptClass(domain, ref, type.name, true);
}

namespace {
// Member tables may be a class table whose metatable refuses new fields.
void RawSet(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, -3);
}
}  // namespace

void ScriptClass::PushMembers(const char* which) const {
  lua_State* L = domain_->state();
  ClearMemberCaches(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  lua_getfield(L, -1, which);
  lua_remove(L, -2);
}

void ScriptClass::List(ApiMember member) const {
  member.onInstance = instance_;
  domain_->api()->Add(name_, std::move(member));
}

ScriptClass& ScriptClass::Method(const char* name, HostBinding f, const char* declaration) {
  lua_State* L = domain_->state();
  PushMembers("methods");
  f.Push(L);
  RawSet(L, name);
  lua_pop(L, 1);
  if (!domain_->api()) return *this;
  // A free function bound to a class table takes all its parameters; on an object, the first is it.
  List({.kind = ApiMember::Kind::Method, .name = name, .describe = f.describe(),
        .selfListed = f.selfListed() && instance_, .declaration = declaration ? declaration : ""});
  return *this;
}

ScriptClass& ScriptClass::Property(const char* name, HostBinding get, HostBinding set, const char* type) {
  lua_State* L = domain_->state();
  PushMembers("getters");
  get.Push(L);
  RawSet(L, name);
  lua_pop(L, 1);
  if (set) {
    PushMembers("setters");
    set.Push(L);
    RawSet(L, name);
    lua_pop(L, 1);
  }
  if (!domain_->api()) return *this;
  List({.kind = ApiMember::Kind::Property, .name = name, .writable = static_cast<bool>(set), .describe = get.describe(),
        .declaration = type ? type : ""});
  return *this;
}

ScriptClass& ScriptClass::Constant(const char* name, lua_Integer value) {
  lua_State* L = domain_->state();
  PushMembers("methods");
  lua_pushinteger(L, value);
  RawSet(L, name);
  lua_pop(L, 1);
  if (!domain_->api()) return *this;
  List({.kind = ApiMember::Kind::Constant, .name = name, .value = value});
  return *this;
}

}  // namespace hatchway
