#pragma once
// Desktop stand-ins of the outside services: each call is written to the events log, and the
// asynchronous ones complete as the real services do (social on the main thread a frame later,
// the app-services check on a background thread, always with Available).
#include <memory>

#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/services/attribution.h"
#include "platform/services/events_log.h"
#include "platform/services/services.h"
#include "platform/services/social.h"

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

class DesktopAttribution final : public Attribution {
 public:
  explicit DesktopAttribution(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void TrackEvent(const std::string& name) override;

 private:
  std::shared_ptr<EventsLog> log_;
};

// Needs a running Engine for Init.
class DesktopSocial final : public Social {
 public:
  explicit DesktopSocial(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void Init(std::function<void()> onDone) override;
  void ActivateApp() override;

 private:
  std::shared_ptr<EventsLog> log_;
};

class DesktopAppServices final : public AppServices {
 public:
  explicit DesktopAppServices(std::shared_ptr<EventsLog> log) : log_(std::move(log)) {}
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
  void DefaultInstance() override;

 private:
  std::shared_ptr<EventsLog> log_;
};

// Analytics, attribution, social and app services on one log; no ad service.
Services MakeDesktopServices(const std::shared_ptr<EventsLog>& log);

}  // namespace hatchway
