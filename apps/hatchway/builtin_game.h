#pragma once

namespace hatchway {

// Registers the game code built into the player (MainManager.Init).
void RegisterBuiltinGame();

}  // namespace hatchway
