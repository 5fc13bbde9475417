#pragma once
// The analytics service: plain events by id and advertising events.
#include <string>

namespace hatchway {

// The scene object the analytics service lives on; the launcher keeps it across scene loads.
inline constexpr const char* kAnalyticsObjectName = "AnalyticsService";

enum class AdAction { Request, Loaded, Show, FailedShow, RewardReceived, Clicked };
enum class AdType { RewardedVideo, Interstitial, Banner, OfferWall };

// The value's name: "Request", "RewardedVideo", ...
const char* ToString(AdAction action);
const char* ToString(AdType type);

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Initialize() = 0;
  // id: colon-separated, e.g. "LoadVersion:Start:1.0".
  virtual void LogEvent(const std::string& id) = 0;
  virtual void LogAdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) = 0;
};

}  // namespace hatchway
