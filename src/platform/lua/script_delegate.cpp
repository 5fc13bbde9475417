/*
 * Supports Lua functions used as host delegates: it checks that the adapters they need are
 * registered, derives an identity for a function, and logs an error left on the stack.
 */
#include "platform/lua/script_delegate.h"

#include "platform/lua/script_domain.h"

namespace hatchway::detail {

void RequireDelegateShape(lua_State* L, const std::string& shape, const char* hostCallback) {
  const ScriptDomain& domain = ScriptDomain::From(L);
  if (hostCallback) {
    // A host callback needs two adapters: one for the shape its convertor is made from, checked
    // here, and one for the requested shape, checked below.
    const std::string* madeFrom = domain.DelegateConvertor(hostCallback);
    if (!madeFrom) throw ScriptError(std::string("no delegate convertor registered for ") + hostCallback);
    if (!domain.HasDelegateAdapter(*madeFrom)) throw ScriptError("no delegate adapter registered for " + *madeFrom);
  }
  if (!domain.HasDelegateAdapter(shape)) throw ScriptError("no delegate adapter registered for " + shape);
}

DelegateKey ScriptFunctionKey(lua_State* L, int idx) {
  DelegateKey key;
  // Pairs the domain core's address with the function's, so one function seen at two stack slots
  // gives the same pair.
  key.target = ScriptDomain::From(L).core().lock().get();
  key.method[0] = reinterpret_cast<std::uintptr_t>(lua_topointer(L, idx));
  return key;
}

void ReportScriptError(lua_State* L) {
  const char* text = lua_tostring(L, -1);
  Log::Error(text ? text : "script error (error object is not a string)");
  lua_pop(L, 1);
}

}  // namespace hatchway::detail
