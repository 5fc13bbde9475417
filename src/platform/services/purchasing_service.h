#pragma once
// The purchasing service: initialised once with a store listener and the products the game
// sells; from then on it reports to that listener.
#include <memory>
#include <vector>

#include "platform/services/store_listener_interface.h"

namespace hatchway {

class PurchasingService {
 public:
  virtual ~PurchasingService() = default;
  // The service holds the listener for the rest of the run. A second call is refused with an
  // initialisation failure.
  virtual void Initialize(std::shared_ptr<IDetailedStoreListener> listener, std::vector<ProductDefinition> products) = 0;
};

}  // namespace hatchway
