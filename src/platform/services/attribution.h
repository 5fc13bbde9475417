#pragma once
// The attribution service: named events without further data.
#include <string>

namespace hatchway {

// The scene object the attribution service lives on; the launcher keeps it across scene loads.
inline constexpr const char* kAttributionObjectName = "AttributionService";

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void TrackEvent(const std::string& name) = 0;
};

}  // namespace hatchway
