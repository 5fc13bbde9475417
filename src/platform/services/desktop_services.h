#pragma once
// The desktop stand-ins of the outside services on one events log: analytics, attribution,
// social and app services (the ad service is chosen apart: see test_ad_network.h).
#include <memory>

#include "platform/java/desktop_java.h"
#include "platform/services/events_log.h"
#include "platform/services/services.h"

namespace hatchway {

Services MakeDesktopServices(const std::shared_ptr<EventsLog>& log);

// The phone's vibrator as the desktop Java bridge offers it: each vibration is an events line,
// {"kind":"vibrate","pattern":"0,40","repeat":"-1"} (milliseconds: wait, vibrate, wait, ...).
DesktopJava::Vibrator LoggedVibrator(const std::shared_ptr<EventsLog>& log);

}  // namespace hatchway
