#include "platform/services/desktop_app_services.h"

#include <thread>

namespace hatchway {

void DesktopAppServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
  log_->Append({{"kind", "appServices"}, {"id", "check"}});
  // Not a worker task: nobody awaits it, and a failing completion must not vanish unseen.
  std::thread([onDone = std::move(onDone)] { onDone(DependencyStatus::Available); }).detach();
}

void DesktopAppServices::DefaultInstance() { log_->Append({{"kind", "appServices"}, {"id", "defaultInstance"}}); }

}  // namespace hatchway
