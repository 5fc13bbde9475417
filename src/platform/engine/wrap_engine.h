#pragma once
// What game code sees of the engine: Time, scene objects, transforms and components.
namespace hatchway {

class ScriptDomain;

void WrapEngine(ScriptDomain& domain);

}  // namespace hatchway
