#pragma once
// Builds what script code sees of a host class: a global table of static members
// (`ResManager.LoadAsync`, `TimeManager.timestamp`), or the members of the instances of a host
// type. Methods are plain fields; properties go through a getter (and a setter when writable).
// Every function given here is a HostBinding, which only the catching wrapper makes (Bound<f>,
// HostFunction<fn>). Each member is also listed in the domain's ScriptApi when it lists: one the
// templates made from a C++ signature describes itself, a Bound<f> is described by its
// declaration ("(data: string, pos?: integer): string, integer" for a method, the type for a
// property) or stays "any".
#include <string>
#include <string_view>

#include <lua.hpp>

#include "platform/script/host_type.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_api.h"

namespace hatchway {

class ScriptDomain;

class ScriptClass {
 public:
  // The global table of that name (dots nest), made on first use.
  static ScriptClass Static(ScriptDomain& domain, std::string_view name);
  // The members of instances of type (and of the types derived from it).
  static ScriptClass Instance(ScriptDomain& domain, const HostType& type);

  // A declaration of a function the templates made may name its parameters only ("path, kind").
  ScriptClass& Method(const char* name, HostBinding f, const char* declaration = nullptr);
  // A read-only property when set is null. Static getters and setters see the class table at
  // 1 (the new value at 3), instance ones the object.
  ScriptClass& Property(const char* name, HostBinding get, HostBinding set = nullptr, const char* type = nullptr);
  ScriptClass& Constant(const char* name, lua_Integer value);

 private:
  ScriptClass(ScriptDomain& domain, int ref, std::string name, bool instance)
      : domain_(&domain), ref_(ref), name_(std::move(name)), instance_(instance) {}
  void PushMembers(const char* which) const;
  void List(ApiMember member) const;
  ScriptDomain* domain_;
  int ref_;  // registry ref of the class's member record
  std::string name_;
  bool instance_;
};

// The metatable of host objects of type, made on first use.
void PushTypeMetatable(lua_State* L, const HostType& type);

}  // namespace hatchway
