/*
 * Reads the activity from a static field of the player class over the Java bridge and keeps the
 * result for later callers.
 */
#include "services/android_utils.h"

#include "platform/engine/engine.h"
#include "platform/java/java_bridge.h"

namespace hatchway {

JavaObjectPtr AndroidUtils::currentActivity() {
  if (isCheckCurrentActivity) {
    // Cleared before the lookup, so a lookup that throws still counts as the one attempt.
    isCheckCurrentActivity = false;
    try {
      auto& java = Engine::Current().java();
      JavaLocal player(java, java.FindClass(kPlayerActivityClass));
      _currentActivity = java.GetStatic(player.get(), "currentActivity").AsObject();
    } catch (const JavaException&) {
      // no activity: stays null for the rest of the run
    }
  }
  return _currentActivity;
}

void AndroidUtils::Reset() {
  isCheckCurrentActivity = true;
  _currentActivity = nullptr;
}

}  // namespace hatchway
