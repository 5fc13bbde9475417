#pragma once
// The purchasing service for unit tests: nothing happens by itself. The test reports to the
// listener it was given, when and how it wants, and reads what was asked.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/purchasing_service.h"

namespace hatchway::test {

class ScriptedStore final : public PurchasingService,
                            public StoreController,
                            public std::enable_shared_from_this<ScriptedStore> {
 public:
  void Initialize(std::shared_ptr<IDetailedStoreListener> l, std::vector<ProductDefinition> products) override;

  const std::vector<ProductPtr>& products() const override { return products_; }
  ProductPtr WithID(const std::string& productId) const override;
  void InitiatePurchase(const std::string& productId) override { purchases.push_back(productId); }
  void ConfirmPendingPurchase(const ProductPtr& product) override { confirmed.push_back(product); }

  // Reports to the listener.
  void Initialized();
  // A purchase of the product with that id, processed by the listener.
  PurchaseProcessingResult Purchase(const std::string& productId);

  std::shared_ptr<IDetailedStoreListener> listener;
  std::vector<std::string> purchases;
  std::vector<ProductPtr> confirmed;

 private:
  std::vector<ProductPtr> products_;
};

}  // namespace hatchway::test
