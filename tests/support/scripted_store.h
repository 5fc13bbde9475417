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
  void RestorePurchases(std::function<void(ProductPtr)> onProduct, std::function<void(bool)> onDone) override;

  // Reports to the listener.
  void Initialized();
  // A purchase of the product with that id, processed by the listener.
  PurchaseProcessingResult Purchase(const std::string& productId);
  // Answers the oldest restore asked for and not answered: the products with those ids, then
  // done(ok). From the thread it is called on.
  void Restored(const std::vector<std::string>& productIds, bool ok = true);

  std::shared_ptr<IDetailedStoreListener> listener;
  std::vector<std::string> purchases;
  std::vector<ProductPtr> confirmed;
  struct Restore {
    std::function<void(ProductPtr)> onProduct;
    std::function<void(bool)> onDone;
  };
  std::vector<Restore> restores;  // asked for, oldest first

 private:
  std::vector<ProductPtr> products_;
};

}  // namespace hatchway::test
