/*
 * Plays both the store and its controller, handing itself to the listener through
 * shared_from_this, so it must be owned by a shared_ptr. Initialize has to come before Initialized
 * or Purchase, which use the stored listener and products. Listener and restore callbacks run
 * synchronously inside the test's call.
 */
#include "support/scripted_store.h"

#include <stdexcept>

namespace hatchway::test {

void ScriptedStore::Initialize(std::shared_ptr<IDetailedStoreListener> l, std::vector<ProductDefinition> products) {
  listener = std::move(l);
  // A second Initialize replaces the products; pointers handed out earlier stay valid but are no
  // longer found by WithID.
  products_.clear();
  for (auto& d : products) {
    auto p = std::make_shared<Product>();
    p->definition = std::move(d);
    products_.push_back(std::move(p));
  }
}

ProductPtr ScriptedStore::WithID(const std::string& productId) const {
  for (const auto& p : products_)
    if (p->definition.id == productId) return p;
  return nullptr;
}

void ScriptedStore::Initialized() { listener->OnInitialized(shared_from_this(), std::make_shared<ExtensionProvider>()); }

void ScriptedStore::RestorePurchases(std::function<void(ProductPtr)> onProduct, std::function<void(bool)> onDone) {
  restores.push_back({std::move(onProduct), std::move(onDone)});
}

void ScriptedStore::Restored(const std::vector<std::string>& productIds, bool ok) {
  if (restores.empty()) throw std::logic_error("no restore was asked for");
  // Taken off the queue before its callbacks run, so a callback may ask for another restore
  // without disturbing this one.
  Restore r = std::move(restores.front());
  restores.erase(restores.begin());
  for (const auto& id : productIds) {
    ProductPtr p = WithID(id);
    // Products listed before an unknown id have already been reported by now, and onDone is not
    // called.
    if (!p) throw std::logic_error("no product " + id);
    r.onProduct(p);
  }
  r.onDone(ok);
}

PurchaseProcessingResult ScriptedStore::Purchase(const std::string& productId) {
  ProductPtr p = WithID(productId);
  if (!p) throw std::logic_error("no product " + productId);
  // Buying "gems" sets "scripted-gems" on the shared product, and buying it again gives the same
  // id.
  p->transactionID = "scripted-" + productId;
  return listener->ProcessPurchase(std::make_shared<PurchaseEventArgs>(p));
}

}  // namespace hatchway::test
