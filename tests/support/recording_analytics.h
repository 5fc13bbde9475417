#pragma once
// An analytics service that keeps every call it gets, events and ad events, in order (tests).
#include <cstddef>
#include <functional>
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
  void LogEvent(const std::string& id) override { Record(AnalyticsCall::Event(id)); }
  void LogAdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override {
    Record(AnalyticsCall::Ad(action, type, placement, network));
  }

  std::size_t CountAd(AdAction action) const;
  void Clear() { calls.clear(); }

  int initializations = 0;
  std::vector<AnalyticsCall> calls;
  // Sees each call as it comes, for tests that order calls against other steps.
  std::function<void(const AnalyticsCall&)> onCall;

 private:
  void Record(AnalyticsCall call) {
    calls.push_back(std::move(call));
    if (onCall) onCall(calls.back());
  }
};

}  // namespace hatchway::test
