#pragma once
// The desktop stand-in of the analytics service: each call is written to the events log.
#include <memory>

#include "platform/services/analytics.h"
#include "platform/services/events_log.h"

namespace hatchway {

class DesktopAnalytics final : public Analytics {
 public:
  explicit DesktopAnalytics(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void Initialize() override;
  void LogEvent(const std::string& id) override;
  void LogAdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override;

 private:
  std::shared_ptr<EventsLog> log_;
};

}  // namespace hatchway
