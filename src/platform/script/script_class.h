#pragma once
// Builds what script code sees of a host class: a global table of static members
// (`ResManager.LoadAsync`, `TimeManager.timestamp`), or the members of the instances of a host
// type. Methods are plain fields; properties go through a getter (and a setter when writable).
// Every function given here must already be wrapped (Bound<f>, HostFunction<fn>).
#include <string_view>

#include <lua.hpp>

#include "platform/script/host_type.h"

namespace hatchway {

class ScriptDomain;

class ScriptClass {
 public:
  // The global table of that name (dots nest), made on first use.
  static ScriptClass Static(ScriptDomain& domain, std::string_view name);
  // The members of instances of type (and of the types derived from it).
  static ScriptClass Instance(ScriptDomain& domain, const HostType& type);

  ScriptClass& Method(const char* name, lua_CFunction f);
  // A read-only property when set is null. Static getters and setters see the class table at
  // 1 (the new value at 3), instance ones the object.
  ScriptClass& Property(const char* name, lua_CFunction get, lua_CFunction set = nullptr);
  ScriptClass& Constant(const char* name, lua_Integer value);

 private:
  ScriptClass(lua_State* L, int ref) : L_(L), ref_(ref) {}
  void PushMembers(const char* which) const;
  lua_State* L_;
  int ref_;  // registry ref of the class's member record
};

// The metatable of host objects of type, made on first use.
void PushTypeMetatable(lua_State* L, const HostType& type);

}  // namespace hatchway
