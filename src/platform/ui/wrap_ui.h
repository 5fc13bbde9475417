#pragma once
// What game code sees of the user-interface elements: colours of graphics, texts, images and
// buttons with their click listeners.
namespace hatchway {

class ScriptDomain;

void WrapUi(ScriptDomain& domain);

}  // namespace hatchway
