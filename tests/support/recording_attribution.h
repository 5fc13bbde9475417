#pragma once
// An attribution service that keeps every event name, in order, for tests.
#include <string>
#include <vector>

#include "platform/services/attribution.h"

namespace hatchway::test {

class RecordingAttribution : public Attribution {
 public:
  std::vector<std::string> events;
  void TrackEvent(const std::string& name) override { events.push_back(name); }
};

}  // namespace hatchway::test
