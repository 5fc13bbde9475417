#pragma once
// Frame time as the frame loop sees it; written only by the engine.
#include <cstdint>

namespace hatchway {

struct Time {
  static inline double time = 0;           // scaled seconds since start
  static inline double unscaledTime = 0;   // seconds since start, ignoring timeScale
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float timeScale = 1;
  static inline std::int64_t frameCount = 0;

  static void Reset() { time = unscaledTime = 0; deltaTime = unscaledDeltaTime = 0; timeScale = 1; frameCount = 0; }
};

}  // namespace hatchway
