#pragma once
// The mobile advertising service. Every callback arrives on the main thread.
#include <functional>

namespace hatchway {

class AdService {
 public:
  virtual ~AdService() = default;
  // onComplete runs once the service and its adapters are ready, whatever their status.
  virtual void Initialize(std::function<void()> onComplete) = 0;
};

}  // namespace hatchway
