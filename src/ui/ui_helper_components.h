#pragma once

namespace hatchway {

// Makes the UI helper components that screens carry in their scene data known by their type names.
void RegisterUiHelperComponents();

}  // namespace hatchway
