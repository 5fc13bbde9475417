/*
 * Reports ad steps to the current engine's analytics service, looked up afresh on each call. A
 * failure passes through the ordinary ad event first, then checks for the service again itself.
 */
#include "ads/ad_analytics.h"

#include "platform/engine/engine.h"

namespace hatchway {

void SendAdEvent(AdAction action, AdType type, const std::string& placement) {
  if (auto& analytics = Engine::Current().services.analytics)
    analytics->LogAdEvent(action, type, kAdNetworkName, placement);
}

void SendAdFailed(AdType type, const std::string& placement) {
  SendAdEvent(AdAction::FailedShow, type, placement);
  if (auto& analytics = Engine::Current().services.analytics)
    analytics->LogEvent(std::string("AdFailedToLoad:") + ToString(type) + ":" + kAdNetworkName);
}

}  // namespace hatchway
