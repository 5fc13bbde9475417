/*
 * Holds a Lua value in the registry and watches the domain's core weakly, so after the domain ends
 * nothing is pushed or unreferenced.
 */
#include "platform/lua/script_ref.h"

#include "platform/lua/script_domain.h"

namespace hatchway {

ScriptRef::ScriptRef(lua_State* L, int idx) : core_(ScriptDomain::From(L).core()) {
  // luaL_ref pops the value it stores, so it gets a copy.
  lua_pushvalue(L, idx);
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

ScriptRef::~ScriptRef() {
  if (auto core = core_.lock()) luaL_unref(core->L, LUA_REGISTRYINDEX, ref_);
}

lua_State* ScriptRef::Push() const {
  auto core = core_.lock();
  if (!core) return nullptr;
  lua_rawgeti(core->L, LUA_REGISTRYINDEX, ref_);
  return core->L;
}

}  // namespace hatchway
