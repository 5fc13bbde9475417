#pragma once
// The app-services service: a check (and, where possible, fix) of the device's dependencies,
// then its default app instance.
#include <functional>

namespace hatchway {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

// The value's name: "Available", "UnavailableMissing", ...
const char* ToString(DependencyStatus status);

class AppServices {
 public:
  virtual ~AppServices() = default;
  // onDone runs on a background task, never on the main thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) = 0;
  // Creates the default app instance on first use.
  virtual void DefaultInstance() = 0;
};

}  // namespace hatchway
