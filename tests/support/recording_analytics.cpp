/*
 * Gives GoogleTest a readable form of recorded calls for failure messages, and counts ad calls by
 * action.
 */
#include "support/recording_analytics.h"

#include <algorithm>
#include <ostream>

namespace hatchway::test {

void PrintTo(const AnalyticsCall& call, std::ostream* os) {
  if (call.kind == AnalyticsCall::Kind::Event) {
    *os << "event " << call.id;
  } else {
    *os << "ad " << static_cast<int>(call.action) << " type " << static_cast<int>(call.type) << " " << call.network
        << " " << call.placement;
  }
}

std::size_t RecordingAnalytics::CountAd(AdAction action) const {
  return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const AnalyticsCall& c) {
    // Plain events hold a zero-initialized action too, so the kind must be checked as well.
    return c.kind == AnalyticsCall::Kind::Ad && c.action == action;
  }));
}

}  // namespace hatchway::test
