#pragma once
#include "platform/engine/scene_fields.h"

namespace hatchway {

// Makes the engine's user-interface and audio component types known to scene data by their
// type names.
void RegisterUiComponents();

// The scene data fields of a scroll view, for the views derived from it.
SceneFields ScrollRectFields();

}  // namespace hatchway
