/*
 * Lets script code attach, find and trace components on a scene object. A type argument given as a
 * string goes to the host's own component lookup, while a script class table is handled here. A
 * script component is a pair, a ScriptComponent on the scene object and the Lua object it carries.
 * AddComponent builds the pair and links it in both directions, GetComponent walks the adaptors to
 * reach the Lua object, and Of leads from the Lua object back to its adaptor.
 */
#include "script/component_redirections.h"

#include <string>

#include "platform/engine/scene_data.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/wrap_engine.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_class.h"
#include "platform/script/script_component.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_value.h"

namespace hatchway {

namespace {

// The receiver below the type argument; throws a null-reference error for anything but a live
// scene object.
SceneObject& Receiver(lua_State* L, const char* method) {
  HostRef* ref = ToHostRef(L, 1);
  // The static_cast below checks nothing itself, so it relies on this type test having passed.
  if (!ref || !ref->type->IsA(HostTypes::Of<SceneObject>()) || !ref->alive()) {
    throw ScriptError(std::string("null reference: ") + method + " on a missing, foreign or destroyed scene object");
  }
  return *static_cast<SceneObject*>(ref->ptr);
}

int AddComponent(lua_State* L) {
  SceneObject& obj = Receiver(L, "AddComponent");
  // lua_type rather than lua_isstring, which would also accept a number as a name.
  if (lua_type(L, 2) == LUA_TSTRING) {
    const std::string name = lua_tostring(L, 2);
    const ComponentRegistry::Factory* make = ComponentRegistry::Find(name);
    if (!make) throw ScriptError("AddComponent: no host component type named " + name);
    PushComponent(L, (*make)(obj));
    return 1;
  }
  if (!IsScriptType(L, 2)) ThrowBadArgument(L, 2, "script type or host type name");
  const CrossBindingAdaptor* base = FindHostBase(L, 2);
  if (!base || std::string_view(base->baseType()) != ComponentAdaptor::kBaseType) {
    throw ScriptError("AddComponent: " + ScriptTypeName(L, 2) + " does not derive from Component");
  }
  // Extra arguments are dropped so that the new object lands at index 3, the slot the calls below
  // name.
  lua_settop(L, 2);
  NewScriptObject(L, 2);  // at 3, its constructor not run
  // The engine runs the creation hook now, while the adaptor carries nothing yet.
  auto* adaptor = obj.AddComponent<ScriptComponent>();
  adaptor->SetScriptObject(std::make_shared<ScriptObject>(L, 3), DomainHandle(ScriptDomain::From(L)));
  PushComponent(L, adaptor);
  SetHostCounterpart(L, 3);
  // Called by hand and last: the adaptor now carries the object and the object knows its adaptor,
  // so script code run from here can already use Component.Of on itself.
  adaptor->Awake();
  // Cuts off whatever lies above, so the result is the script object at 3 and not the adaptor.
  lua_settop(L, 3);
  return 1;
}

int GetComponent(lua_State* L) {
  SceneObject& obj = Receiver(L, "GetComponent");
  if (lua_type(L, 2) == LUA_TSTRING) {
    PushComponent(L, FindHostComponent(obj, lua_tostring(L, 2)));
    return 1;
  }
  if (!IsScriptType(L, 2)) ThrowBadArgument(L, 2, "script type or host type name");
  for (const auto& c : obj.components()) {
    auto* adaptor = dynamic_cast<ScriptComponent*>(c.get());
    // An adaptor can be listed without a script object, as it is while AddComponent's creation
    // hook runs.
    if (!adaptor || adaptor->destroyed() || !adaptor->scriptObject()) continue;
    adaptor->scriptObject()->Push();
    // On a match the pushed object stays on top as the result; otherwise it is popped so the stack
    // does not grow with the component count.
    if (IsScriptObjectOf(L, -1, 2)) return 1;
    lua_pop(L, 1);
  }
  lua_pushnil(L);
  return 1;
}

int Of(lua_State* L) {
  if (lua_type(L, 1) != LUA_TTABLE) ThrowBadArgument(L, 1, "script object");
  PushHostCounterpart(L, 1);
  return 1;
}

}  // namespace

const HostBinding AddComponentRedirection = Bound<AddComponent>;
const HostBinding GetComponentRedirection = Bound<GetComponent>;

void WrapScriptComponents(ScriptDomain& domain) {
  HostTypes::Register<ScriptComponent>("ScriptComponent", &HostTypes::Of<Component>());
  ScriptClass::Static(domain, ComponentAdaptor::kBaseType).Method("Of", Bound<Of>, "(scriptObject: table): Component?");
}

}  // namespace hatchway
