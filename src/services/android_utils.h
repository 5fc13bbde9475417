#pragma once
// The running Android activity, looked up once per run through the Java bridge.
#include "platform/java/java_value.h"

namespace hatchway {

class AndroidUtils {
 public:
  // True until the first read of currentActivity().
  static inline bool isCheckCurrentActivity = true;
  static inline JavaObjectPtr _currentActivity;

  // The activity, or null. Looked up on the first read only: a failed lookup is not retried.
  static JavaObjectPtr currentActivity();

  // Back to the state at class initialisation (tests).
  static void Reset();
};

}  // namespace hatchway
