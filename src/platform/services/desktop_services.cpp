/*
 * Builds the desktop services around one shared events log, so their calls land in a single
 * sequence, and offers a vibrator that logs to it too.
 */
#include "platform/services/desktop_services.h"

#include <string>

#include "platform/services/desktop_analytics.h"
#include "platform/services/desktop_app_services.h"
#include "platform/services/desktop_attribution.h"
#include "platform/services/desktop_social.h"

namespace hatchway {

Services MakeDesktopServices(const std::shared_ptr<EventsLog>& log) {
  Services services;
  services.analytics = std::make_shared<DesktopAnalytics>(log);
  services.attribution = std::make_shared<DesktopAttribution>(log);
  services.social = std::make_shared<DesktopSocial>(log);
  services.appServices = std::make_shared<DesktopAppServices>(log);
  return services;
}

DesktopJava::Vibrator LoggedVibrator(const std::shared_ptr<EventsLog>& log) {
  // Capturing the shared pointer by value keeps the log alive as long as the vibrator.
  return [log](const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    std::string ms;
    // The comma precedes every part but the first: 0 and 40 become "0", then "0,40".
    for (const std::int64_t part : pattern) ms += (ms.empty() ? "" : ",") + std::to_string(part);
    log->Append({{"kind", "vibrate"}, {"pattern", ms}, {"repeat", std::to_string(repeat)}});
  };
}

}  // namespace hatchway
