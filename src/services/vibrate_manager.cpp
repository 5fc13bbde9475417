/*
 * Throttles requests on game time, then hands the pattern to Android's vibrator over the Java
 * bridge. The vibrator is looked up on the first request that passes the throttle while enabled is
 * set, and is then kept.
 */
#include "services/vibrate_manager.h"

#include <exception>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/java/java_bridge.h"
#include "services/android_utils.h"

namespace hatchway {

void VibrateManager::Short() {
  curVibrateTime = static_cast<float>(Time::time);
  // The interval restarts even when Run does nothing because enabled is false.
  if (curVibrateTime - lastVibrateTime >= vibrateInterval) {
    lastVibrateTime = curVibrateTime;
    Run(_short);
  }
}

void VibrateManager::Run(std::span<const std::int64_t> pattern) {
  if (!enabled) return;
  auto& java = Engine::Current().java();
  if (isCheck) {
    isCheck = false;  // looked up once per run
    if (const auto activity = AndroidUtils::currentActivity()) {
      try {
        vibrator = java.Call(activity, "getSystemService", {"vibrator"}).AsObject();
      } catch (const JavaException&) {
        // a failed lookup is no vibrator
      }
    }
  }
  // Also reached on later calls, so setting enabled again without a vibrator lasts only until the
  // next Run.
  if (!vibrator) {
    enabled = false;
    return;
  }
  try {
    java.Call(vibrator, "vibrate", {std::vector<std::int64_t>(pattern.begin(), pattern.end()), -1});  // -1: no repeat
  } catch (const std::exception&) {
    enabled = false;
  }
}

void VibrateManager::Reset() {
  enabled = true;
  lastVibrateTime = 0;
  curVibrateTime = 0;
  isCheck = true;
  vibrator = nullptr;
}

}  // namespace hatchway
