#include "platform/services/desktop_services.h"

#include <thread>

#include "platform/engine/engine.h"

namespace hatchway {

void DesktopAnalytics::Initialize() { log_->Append({{"kind", "analytics"}, {"id", "init"}}); }

void DesktopAnalytics::LogEvent(const std::string& id) { log_->Append({{"kind", "analytics"}, {"id", id}}); }

void DesktopAnalytics::LogAdEvent(AdAction action, AdType type, const std::string& network,
                                  const std::string& placement) {
  log_->Append({{"kind", "ad"},
                {"action", ToString(action)},
                {"adType", ToString(type)},
                {"network", network},
                {"placement", placement}});
}

void DesktopAttribution::TrackEvent(const std::string& name) { log_->Append({{"kind", "attribution"}, {"id", name}}); }

void DesktopSocial::Init(std::function<void()> onDone) {
  log_->Append({{"kind", "social"}, {"id", "init"}});
  Engine::Current().PostToMain(std::move(onDone));
}

void DesktopSocial::ActivateApp() { log_->Append({{"kind", "social"}, {"id", "activate"}}); }

void DesktopAppServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
  log_->Append({{"kind", "appServices"}, {"id", "check"}});
  // Not a worker task: nobody awaits it, and a failing completion must not vanish unseen.
  std::thread([onDone = std::move(onDone)] { onDone(DependencyStatus::Available); }).detach();
}

void DesktopAppServices::DefaultInstance() { log_->Append({{"kind", "appServices"}, {"id", "defaultInstance"}}); }

Services MakeDesktopServices(const std::shared_ptr<EventsLog>& log) {
  Services services;
  services.analytics = std::make_shared<DesktopAnalytics>(log);
  services.attribution = std::make_shared<DesktopAttribution>(log);
  services.social = std::make_shared<DesktopSocial>(log);
  services.appServices = std::make_shared<DesktopAppServices>(log);
  return services;
}

}  // namespace hatchway
