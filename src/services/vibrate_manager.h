#pragma once
// One short, fixed vibration of the phone, at most one a tenth of a second. Switches itself off
// when the phone offers no vibrator or a vibration fails.
#include <array>
#include <cstdint>
#include <span>

#include "platform/java/java_value.h"

namespace hatchway {

class VibrateManager {
 public:
  VibrateManager() = delete;

  // Vibration wanted and possible; the game may set it, the manager clears it.
  static inline bool enabled = true;

  // Main thread. Throttled on game time before enabled is looked at.
  static void Short();

  // Back to the state at class initialisation (tests).
  static void Reset();

 private:
  static void Run(std::span<const std::int64_t> pattern);

  static inline const std::array<std::int64_t, 2> _short = {0, 40};  // wait 0 ms, vibrate 40 ms
  static inline const float vibrateInterval = 0.1f;
  static inline float lastVibrateTime = 0;
  static inline float curVibrateTime = 0;
  static inline bool isCheck = true;  // the vibrator has not been looked up yet
  static inline JavaObjectPtr vibrator;
};

}  // namespace hatchway
