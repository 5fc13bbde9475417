#pragma once
// Ad steps as analytics ad events of the network "admob", through the engine's analytics service
// (skipped when the engine has none).
#include <string>

#include "platform/services/analytics.h"

namespace hatchway {

inline constexpr const char* kAdNetworkName = "admob";

void SendAdEvent(AdAction action, AdType type, const std::string& placement);
// A failed show (or a failed banner/app-open load): the ad event FailedShow, then the analytics
// event "AdFailedToLoad:<type>:admob".
void SendAdFailed(AdType type, const std::string& placement);

}  // namespace hatchway
