#pragma once
// The attribution service: named events without further data.
#include <string>

namespace hatchway {

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void TrackEvent(const std::string& name) = 0;
};

}  // namespace hatchway
