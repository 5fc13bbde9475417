#pragma once
// Who the player is and what kind of build runs.
#include <string>

namespace hatchway {

class CommonUtil {
 public:
  // The advertising id when the device gives one, else the id kept under "user_id" in the
  // preferences store, made on first need: milliseconds since 1970 UTC, "_", five random digits.
  static std::string GetUserId();
  // On Android with a package identifier whose last dot-separated part does not begin with "v_".
  static bool IsReleaseApk();
  static bool IsWindowsEditor();
};

}  // namespace hatchway
