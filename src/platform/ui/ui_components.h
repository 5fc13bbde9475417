#pragma once

namespace hatchway {

// Makes the engine's user-interface and audio component types known to scene data by their
// type names.
void RegisterUiComponents();

}  // namespace hatchway
