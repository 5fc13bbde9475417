#pragma once
// The desktop stand-in of the attribution service: each event is written to the events log.
#include <memory>

#include "platform/services/attribution.h"
#include "platform/services/events_log.h"

namespace hatchway {

class DesktopAttribution final : public Attribution {
 public:
  explicit DesktopAttribution(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void TrackEvent(const std::string& name) override;

 private:
  std::shared_ptr<EventsLog> log_;
};

}  // namespace hatchway
