#pragma once
// What game code sees of the engine: Time, scene objects, transforms and components.
#include <string>

namespace hatchway {

class Component;
class ScriptDomain;
class SceneObject;

void WrapEngine(ScriptDomain& domain);

// The first live component of obj whose class is the host type named or derives from it; null
// when none. Throws ScriptError when no host type has that name.
Component* FindHostComponent(const SceneObject& obj, const std::string& typeName);

}  // namespace hatchway
