#pragma once
// Random GUIDs from the operating system's random source, never from the game's seeded
// generator: two devices started at the same time of day must not draw the same ones.
#include <string>

namespace hatchway {

// 128 random bits as 32 lower-case hexadecimal digits, no hyphens. Throws std::system_error
// when the system has no randomness to give.
std::string NewGuid();

}  // namespace hatchway
