#pragma once
// The desktop stand-ins of the outside services on one events log: analytics, attribution,
// social and app services (the ad service is chosen apart: see test_ad_network.h).
#include <memory>

#include "platform/services/events_log.h"
#include "platform/services/services.h"

namespace hatchway {

Services MakeDesktopServices(const std::shared_ptr<EventsLog>& log);

}  // namespace hatchway
