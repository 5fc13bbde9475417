#pragma once
// The host base type of the game's purchase listener: script types derive from it (the global
// class table StoreListener) and implement the callbacks they care about; the purchasing service
// holds the object's StoreListenerAdapter::Adapter.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/services/store_listener_interface.h"

namespace hatchway {

class StoreListener : public Object, public IDetailedStoreListener {
 public:
  using IDetailedStoreListener::OnPurchaseFailed;

  void OnInitialized(std::shared_ptr<StoreController> controller, std::shared_ptr<ExtensionProvider> extensions) override = 0;
  // The form without a message is the listener's own; the service uses the one with it.
  virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
  void OnInitializeFailed(InitializationFailureReason error, const std::string& str) override = 0;
  void OnPurchaseFailed(ProductPtr product, PurchaseFailureReason failureReason) override = 0;
  void OnPurchaseFailed(ProductPtr product, std::shared_ptr<PurchaseFailureDescription> failureDescription) override = 0;
  PurchaseProcessingResult ProcessPurchase(std::shared_ptr<PurchaseEventArgs> purchaseEvent) override = 0;

 protected:
  StoreListener() = default;
};

}  // namespace hatchway
