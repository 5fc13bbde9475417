#pragma once
// What game code sees of the resource manager: ResManager, ResItem, ResAsyncResult and the
// assets it loads.
namespace hatchway {

class ScriptDomain;

void WrapResources(ScriptDomain& domain);

}  // namespace hatchway
