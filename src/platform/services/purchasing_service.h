#pragma once
// The purchasing service: initialised once with a store listener and the products the game
// sells; from then on it reports to that listener.
#include <functional>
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
  // The purchases the player owns from before (a new device, a reinstall): onProduct gets each
  // owned product of the initialised ones that is not consumable, then onDone(true). Without an
  // initialised store: only onDone(false).
  virtual void RestorePurchases(std::function<void(ProductPtr)> onProduct, std::function<void(bool)> onDone) = 0;
};

}  // namespace hatchway
