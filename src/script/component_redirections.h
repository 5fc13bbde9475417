#pragma once
// Scene objects' AddComponent and GetComponent for script types. Game code names a host
// component type by its name and a script type by its class table:
//
//   local mover = obj:AddComponent(Mover)       -- the script object, its Awake already run
//   obj:GetComponent(Mover) == mover            -- exactly that script type, first in order
//   obj:AddComponent("Button")                  -- a host component, from the engine
//
// A missing, foreign or destroyed receiver raises a null-reference error into the script.
#include "platform/script/lua_boundary.h"

namespace hatchway {

class ScriptDomain;

extern const HostBinding AddComponentRedirection;
extern const HostBinding GetComponentRedirection;

// The component adaptor's host type and `Component.Of(scriptObject)`, the adaptor that carries it.
void WrapScriptComponents(ScriptDomain& domain);

}  // namespace hatchway
