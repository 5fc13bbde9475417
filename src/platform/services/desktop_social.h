#pragma once
// The desktop stand-in of the social service: calls go to the events log, and the initialisation
// completes on the main thread a frame later, as the real one does. Needs a running Engine for Init.
#include <memory>

#include "platform/services/social.h"
#include "platform/services/events_log.h"

namespace hatchway {

class DesktopSocial final : public Social {
 public:
  explicit DesktopSocial(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void Init(std::function<void()> onDone) override;
  void ActivateApp() override;

 private:
  std::shared_ptr<EventsLog> log_;
};

}  // namespace hatchway
