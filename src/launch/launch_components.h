#pragma once

namespace hatchway {

// Makes the launcher's component types known to scene data by their type names.
void RegisterLaunchComponents();

}  // namespace hatchway
