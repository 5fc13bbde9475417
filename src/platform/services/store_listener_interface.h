#pragma once
// What the purchasing service calls: the store listener, and its detailed variant that also
// hears why a purchase failed in words. The service calls them on the main thread, through the
// frame loop.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/store_types.h"

namespace hatchway {

// Buys products once the store has been initialised.
class StoreController : public Object {
 public:
  virtual const std::vector<ProductPtr>& products() const = 0;
  // Null when the store has no such product.
  virtual ProductPtr WithID(const std::string& productId) const = 0;
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Ends a purchase the listener answered Pending for.
  virtual void ConfirmPendingPurchase(const ProductPtr& product) = 0;
};

// The store's extras (restoring purchases and the like); the listener only passes it on.
class ExtensionProvider : public Object {};

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                             std::shared_ptr<ExtensionProvider> extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason error, const std::string& message) = 0;
  virtual void OnPurchaseFailed(ProductPtr product, PurchaseFailureReason failureReason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(std::shared_ptr<PurchaseEventArgs> purchaseEvent) = 0;
};

class IDetailedStoreListener : public IStoreListener {
 public:
  using IStoreListener::OnPurchaseFailed;
  virtual void OnPurchaseFailed(ProductPtr product, std::shared_ptr<PurchaseFailureDescription> failureDescription) = 0;
};

}  // namespace hatchway
