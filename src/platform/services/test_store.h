#pragma once
// The purchasing service of the desktop player: a test store. Initialisation and purchases
// report after set delays, as routines of the frame loop, so every listener call arrives on the
// main thread, a frame or more after the call. Each step is written to the events log as
// {"kind":"store","step":...}. Settings: test_store_config.h.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/services/events_log.h"
#include "platform/services/purchasing_service.h"
#include "platform/services/test_store_config.h"

namespace hatchway {

class TestStore final : public PurchasingService,
                        public StoreController,
                        public std::enable_shared_from_this<TestStore> {
 public:
  // log may be null. Needs a running Engine from the first call on.
  TestStore(TestStoreConfig config, std::shared_ptr<EventsLog> log);

  void Initialize(std::shared_ptr<IDetailedStoreListener> listener, std::vector<ProductDefinition> products) override;

  const std::vector<ProductPtr>& products() const override { return products_; }
  ProductPtr WithID(const std::string& productId) const override;
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const ProductPtr& product) override;
  void RestorePurchases(std::function<void(ProductPtr)> onProduct, std::function<void(bool)> onDone) override;

 private:
  void Report(const ProductPtr& product);
  void Record(const char* step, EventsLog::Fields extra = {});

  TestStoreConfig config_;
  std::shared_ptr<EventsLog> log_;
  std::shared_ptr<IDetailedStoreListener> listener_;
  std::vector<ProductPtr> products_;
  std::set<std::string> inFlight_;     // product ids bought and not yet done with
  std::set<std::string> unconfirmed_;  // transaction ids the listener answered Pending for
  int transactions_ = 0;
};

}  // namespace hatchway
