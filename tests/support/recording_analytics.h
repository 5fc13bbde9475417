#pragma once
// An analytics service that keeps every call it gets, events and ad events, in order (tests).
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/services/analytics.h"

namespace hatchway::test {

struct AnalyticsCall {
  enum class Kind { Event, Ad };
  Kind kind = Kind::Event;
  std::string id;  // events
  AdAction action = AdAction::Request;  // ad events
  AdType type = AdType::RewardedVideo;
  std::string network;
  std::string placement;

  static AnalyticsCall Event(std::string id) { return {Kind::Event, std::move(id), {}, {}, {}, {}}; }
  static AnalyticsCall Ad(AdAction action, AdType type, std::string placement, std::string network = "admob") {
    return {Kind::Ad, {}, action, type, std::move(network), std::move(placement)};
  }
  bool operator==(const AnalyticsCall&) const = default;
};
void PrintTo(const AnalyticsCall& call, std::ostream* os);

class RecordingAnalytics : public Analytics {
 public:
  void Initialize() override { ++initializations; }
  void LogEvent(const std::string& id) override { calls.push_back(AnalyticsCall::Event(id)); }
  void LogAdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override {
    calls.push_back(AnalyticsCall::Ad(action, type, placement, network));
  }

  std::size_t CountAd(AdAction action) const;
  void Clear() { calls.clear(); }

  int initializations = 0;
  std::vector<AnalyticsCall> calls;
};

}  // namespace hatchway::test
