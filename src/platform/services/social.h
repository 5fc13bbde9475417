#pragma once
// The social service: initialisation, then app activations.
#include <functional>

namespace hatchway {

class Social {
 public:
  virtual ~Social() = default;
  // onDone runs on the main thread once the service is ready.
  virtual void Init(std::function<void()> onDone) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace hatchway
