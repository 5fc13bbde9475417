#pragma once
// Frame time as the frame loop sees it; written only by the engine.
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace hatchway {

struct Time {
  static inline double time = 0;           // scaled seconds since start
  static inline double unscaledTime = 0;   // seconds since start, ignoring timeScale
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float timeScale = 1;
  static inline std::int64_t frameCount = 0;
  // The fixed step: FixedUpdate runs once per fixedDeltaTime of scaled time, as many times in a
  // frame as that time needs, but for at most maximumDeltaTime of it (a long frame does not
  // snowball into ever more steps).
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline double fixedTime = 0;  // scaled time of the last fixed step

  // Refuses (std::invalid_argument) a scale that is not a finite number of 0 or more: one NaN
  // frame would leave the game's time NaN for good.
  static void SetTimeScale(float scale) {
    if (!ValidTimeScale(scale)) throw std::invalid_argument("the time scale must be a finite number of 0 or more");
    timeScale = scale;
  }
  static bool ValidTimeScale(double scale) { return std::isfinite(scale) && scale >= 0 && scale <= 3.4e38; }

  static void Reset() {
    time = unscaledTime = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
  }
};

}  // namespace hatchway
