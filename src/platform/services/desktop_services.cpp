#include "platform/services/desktop_services.h"

#include "platform/services/desktop_analytics.h"
#include "platform/services/desktop_app_services.h"
#include "platform/services/desktop_attribution.h"
#include "platform/services/desktop_social.h"

namespace hatchway {

Services MakeDesktopServices(const std::shared_ptr<EventsLog>& log) {
  // ads and purchasing stay null in the result.
  Services services;
  services.analytics = std::make_shared<DesktopAnalytics>(log);
  services.attribution = std::make_shared<DesktopAttribution>(log);
  services.social = std::make_shared<DesktopSocial>(log);
  services.appServices = std::make_shared<DesktopAppServices>(log);
  return services;
}

}  // namespace hatchway
