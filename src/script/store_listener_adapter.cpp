#include "script/store_listener_adapter.h"

#include "platform/core/fail.h"
#include "script/store_script_values.h"

namespace hatchway {

namespace {
constexpr std::string_view kProcessPurchaseWhere = "StoreListenerAdapter.ProcessPurchase";
}  // namespace

ObjectPtr StoreListenerAdapter::CreateObject(ScriptDomain& appdomain, std::shared_ptr<ScriptObject> instance) const {
  return std::make_shared<Adapter>(DomainHandle(appdomain), std::move(instance));
}

using Adapter = StoreListenerAdapter::Adapter;

void Adapter::OnInitialized(std::shared_ptr<StoreController> controller, std::shared_ptr<ExtensionProvider> extensions) {
  if (Live()) mOnInitialized.Invoke(*instance, controller, extensions);
}

void Adapter::OnInitializeFailed(InitializationFailureReason error) {
  if (Live()) mOnInitializeFailed.Invoke(*instance, error);
}

void Adapter::OnInitializeFailed(InitializationFailureReason error, const std::string& /*str*/) {
  if (Live()) mOnInitializeFailed.Invoke(*instance, error);
}

void Adapter::OnPurchaseFailed(ProductPtr product, PurchaseFailureReason failureReason) {
  if (Live()) mOnPurchaseFailed.Invoke(*instance, product, failureReason);
}

void Adapter::OnPurchaseFailed(ProductPtr product, std::shared_ptr<PurchaseFailureDescription> failureDescription) {
  if (Live()) mOnPurchaseFailednew.Invoke(*instance, product, failureDescription);
}

PurchaseProcessingResult Adapter::ProcessPurchase(std::shared_ptr<PurchaseEventArgs> purchaseEvent) {
  // Complete with nothing granted would consume a paid purchase: the service still gets the
  // answer it relies on, but the gap is logged.
  if (!instance) return PurchaseProcessingResult::Complete;  // an adapter made empty carries no listener
  // The store hands an unfinished purchase over again at its next initialisation.
  HW_FAIL_COND_V(!appdomain, PurchaseProcessingResult::Pending, kProcessPurchaseWhere,
                 "the listener's script domain is closed: the purchase stays pending");
  HW_TRACE_IF(!mProcessPurchase.Exists(*instance), kProcessPurchaseWhere,
              instance->typeName() + " has no ProcessPurchase: the purchase is answered complete with nothing granted");
  return mProcessPurchase.Invoke(*instance, purchaseEvent);
}

}  // namespace hatchway
