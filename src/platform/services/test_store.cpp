/*
 * Simulates a purchasing service whose outcomes come from the settings. Initialize must come
 * first: it stores the listener and, after a delay, builds the products that purchases and
 * restores look up. InitiatePurchase claims the product's id in inFlight_, and Report later plays
 * out the configured outcome. The id is released on failure or completion, and otherwise stays
 * claimed, either for good or until ConfirmPendingPurchase. Results reach the listener through
 * frame-loop routines, not from inside the call that asked for them.
 */
#include "platform/services/test_store.h"

#include <functional>

#include "platform/scene/scene_context.h"

namespace hatchway {

namespace {

// Takes the function by value so that the suspended coroutine owns it.
Routine CallAfter(float seconds, std::function<void()> fn) {
  co_await Seconds{seconds};
  fn();
}

void After(float seconds, std::function<void()> fn) {
  SceneContext::Current().routines.Start(CallAfter(seconds, std::move(fn)), nullptr);
}

}  // namespace

TestStore::TestStore(TestStoreConfig config, std::shared_ptr<EventsLog> log)
    : config_(std::move(config)), log_(std::move(log)) {}

// Without a log the step is simply dropped. The extra fields follow kind and step.
void TestStore::Record(const char* step, EventsLog::Fields extra) {
  if (!log_) return;
  EventsLog::Fields f{{"kind", "store"}, {"step", step}};
  f.insert(f.end(), extra.begin(), extra.end());
  log_->Append(f);
}

void TestStore::Initialize(std::shared_ptr<IDetailedStoreListener> listener, std::vector<ProductDefinition> products) {
  Record("initialize", {{"products", std::to_string(products.size())}});
  if (!listener) return;
  // The first listener is kept for good, even if its initialisation fails later. A second call is
  // answered on the listener it brought, and the first one hears nothing.
  if (listener_) {
    Record("initializeFailed", {{"reason", "PurchasingUnavailable"}, {"message", "already initialised"}});
    After(0, [listener] {
      listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable, "already initialised");
    });
    return;
  }
  listener_ = std::move(listener);
  After(config_.initDelay, [self = shared_from_this(), products = std::move(products)] {
    // The configured failure is tested before the empty list, so it wins when both apply.
    if (self->config_.initFailure) {
      const InitializationFailureReason reason = *self->config_.initFailure;
      self->Record("initializeFailed", {{"reason", ToString(reason)}, {"message", "test store"}});
      self->listener_->OnInitializeFailed(reason, "test store");
      return;
    }
    if (products.empty()) {
      self->Record("initializeFailed", {{"reason", "NoProductsAvailable"}, {"message", "no products"}});
      self->listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable, "no products");
      return;
    }
    for (const ProductDefinition& d : products) {
      auto p = std::make_shared<Product>();
      p->definition = d;
      p->priceString = self->config_.For(d.id).price;
      self->products_.push_back(std::move(p));
    }
    self->Record("initialized");
    // The products are in place before this call, so the listener can look them up or start a
    // purchase from inside it.
    self->listener_->OnInitialized(self, std::make_shared<ExtensionProvider>());
  });
}

// Gives null for every id until initialisation has succeeded, because products_ is empty until
// then.
ProductPtr TestStore::WithID(const std::string& productId) const {
  for (const auto& p : products_)
    if (p->definition.id == productId) return p;
  return nullptr;
}

void TestStore::InitiatePurchase(const std::string& productId) {
  Record("purchase", {{"product", productId}});
  ProductPtr product = WithID(productId);
  std::optional<PurchaseFailureReason> refused;
  if (!product) {
    refused = PurchaseFailureReason::ProductUnavailable;
    product = std::make_shared<Product>();
    product->definition.id = productId;
    product->availableToPurchase = false;
  } else if (!inFlight_.insert(productId).second) {
    refused = PurchaseFailureReason::ExistingPurchasePending;
  }
  if (refused) {
    Record("purchaseFailed", {{"product", productId}, {"reason", ToString(*refused)}});
    After(0, [self = shared_from_this(), product, reason = *refused] {
      auto description = std::make_shared<PurchaseFailureDescription>();
      description->productId = product->definition.id;
      description->reason = reason;
      self->listener_->OnPurchaseFailed(product, description);
    });
    return;
  }
  After(config_.purchaseDelay, [self = shared_from_this(), product] { self->Report(product); });
}

// Runs once purchaseDelay has passed. Each outcome decides whether the id leaves inFlight_, and so
// whether the product can be bought again.
void TestStore::Report(const ProductPtr& product) {
  const std::string& id = product->definition.id;
  const TestStoreConfig::ProductSettings& s = config_.For(id);
  switch (s.outcome) {
    case TestStoreConfig::Outcome::Pending:
      Record("purchaseDeferred", {{"product", id}});
      return;  // stays in flight: the payment never clears in this run
    case TestStoreConfig::Outcome::FailReason:
    case TestStoreConfig::Outcome::FailDescription: {
      // Released before the listener is told, so it may retry the purchase from inside its
      // callback.
      inFlight_.erase(id);
      Record("purchaseFailed", {{"product", id}, {"reason", ToString(s.reason)}, {"message", s.message}});
      // The two failure outcomes exist to exercise both OnPurchaseFailed overloads; only the
      // description carries the message to the listener.
      if (s.outcome == TestStoreConfig::Outcome::FailReason) {
        listener_->OnPurchaseFailed(product, s.reason);
      } else {
        auto description = std::make_shared<PurchaseFailureDescription>();
        description->productId = id;
        description->reason = s.reason;
        description->message = s.message;
        listener_->OnPurchaseFailed(product, description);
      }
      return;
    }
    case TestStoreConfig::Outcome::Succeed: break;
  }
  // Written before ProcessPurchase because the listener reads them from the product. The first
  // purchase gets "test-1" and the receipt {"Store":"TestStore","TransactionID":"test-1"}.
  product->transactionID = "test-" + std::to_string(++transactions_);
  product->receipt = R"({"Store":"TestStore","TransactionID":")" + product->transactionID + "\"}";
  Record("purchased", {{"product", id}, {"transaction", product->transactionID}});
  const PurchaseProcessingResult result = listener_->ProcessPurchase(std::make_shared<PurchaseEventArgs>(product));
  if (result == PurchaseProcessingResult::Pending) {
    // Registered only once the listener has returned, so the confirmation has to come after
    // ProcessPurchase is over. Until then the id stays in flight and another purchase of it is
    // refused.
    unconfirmed_.insert(product->transactionID);
    Record("awaitingConfirmation", {{"product", id}, {"transaction", product->transactionID}});
    return;
  }
  inFlight_.erase(id);
  Record("completed", {{"product", id}, {"transaction", product->transactionID}});
}

void TestStore::RestorePurchases(std::function<void(ProductPtr)> onProduct, std::function<void(bool)> onDone) {
  Record("restore", {{"owned", std::to_string(config_.owned.size())}});
  // An empty product list is how the store tells that initialisation has not succeeded.
  if (products_.empty()) {
    Record("restoreFailed", {{"message", "the store is not initialised"}});
    After(0, [onDone = std::move(onDone)] { onDone(false); });
    return;
  }
  After(config_.purchaseDelay, [self = shared_from_this(), onProduct = std::move(onProduct), onDone = std::move(onDone)] {
    int restored = 0;
    for (const std::string& id : self->config_.owned) {
      ProductPtr product = self->WithID(id);
      // Owned ids the store does not offer are skipped, and so are consumables, which are used up
      // and not restored.
      if (!product || product->definition.type == ProductType::Consumable) continue;
      // Built from the id and not the counter, so repeated restores report the same transaction.
      product->transactionID = "test-owned-" + id;
      product->receipt = R"({"Store":"TestStore","TransactionID":")" + product->transactionID + "\"}";
      self->Record("restored", {{"product", id}, {"transaction", product->transactionID}});
      ++restored;
      onProduct(product);
    }
    self->Record("restoreFinished", {{"products", std::to_string(restored)}});
    // True even when nothing was restored; it arrives after the last onProduct call.
    onDone(true);
  });
}

void TestStore::ConfirmPendingPurchase(const ProductPtr& product) {
  // Matching is by transaction, and erase succeeds once per entry, so a null product, an unknown
  // transaction or a second confirmation is logged and changes nothing.
  if (!product || !unconfirmed_.erase(product->transactionID)) {
    Record("confirmIgnored", {{"product", product ? product->definition.id : ""}});
    return;
  }
  inFlight_.erase(product->definition.id);
  Record("completed", {{"product", product->definition.id}, {"transaction", product->transactionID}});
}

}  // namespace hatchway
