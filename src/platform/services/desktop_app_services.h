#pragma once
// The desktop stand-in of the app-services check: calls go to the events log, and the check
// completes on a background thread, as the real one does, always with Available.
#include <memory>

#include "platform/services/app_services.h"
#include "platform/services/events_log.h"

namespace hatchway {

class DesktopAppServices final : public AppServices {
 public:
  explicit DesktopAppServices(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
  void DefaultInstance() override;

 private:
  std::shared_ptr<EventsLog> log_;
};

}  // namespace hatchway
