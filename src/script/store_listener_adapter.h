#pragma once
// Lets script types derive from StoreListener: the purchasing service gets an Adapter, which
// forwards each callback to the script method of the same name. The message of the
// two-parameter OnInitializeFailed is not passed on: scripts implement the one-parameter form.
//
// Lifetime: the Adapter holds its script object (through the registry) as long as something on
// the host side (the purchasing service) holds the Adapter; the object's counterpart entry holds
// the Adapter only weakly. So the same object handed over again while the service keeps it gives
// the same Adapter, and a listener dropped by the service and by script is collected. An Adapter
// kept past a reset of its domain does nothing; a purchase reaching it stays pending.
#include <memory>

#include "platform/script/cross_binding_method.h"
#include "platform/script/domain_handle.h"
#include "platform/script/script_domain.h"
#include "script/store_listener.h"
#include "script/store_script_values.h"

namespace hatchway {

class StoreListenerAdapter final : public CrossBindingAdaptor {
 public:
  // WrapStore registers the host type under this same constant, so the adaptor and the host type
  // cannot drift apart in name.
  static constexpr const char* kBaseType = "StoreListener";
  const char* baseType() const override { return kBaseType; }
  ObjectPtr CreateObject(ScriptDomain& appdomain, std::shared_ptr<ScriptObject> instance) const override;

  // The descriptors are static and hold no listener: the script object is passed with each Invoke,
  // so one set serves all adapters. The strings name the script method and its parameter types, in
  // the order of the C++ signature.
  static inline const CrossBindingMethod<void(std::shared_ptr<StoreController>, std::shared_ptr<ExtensionProvider>)>
      mOnInitialized{"OnInitialized", {"StoreController", "ExtensionProvider"}};
  static inline const CrossBindingMethod<void(InitializationFailureReason)> mOnInitializeFailed{
      "OnInitializeFailed", {"InitializationFailureReason"}};
  static inline const CrossBindingMethod<void(ProductPtr, PurchaseFailureReason)> mOnPurchaseFailed{
      "OnPurchaseFailed", {"Product", "PurchaseFailureReason"}, true};
  // Shares the script name "OnPurchaseFailed" with the descriptor above; the second parameter type
  // tells the two apart.
  static inline const CrossBindingMethod<void(ProductPtr, std::shared_ptr<PurchaseFailureDescription>)>
      mOnPurchaseFailednew{"OnPurchaseFailed", {"Product", "PurchaseFailureDescription"}, true};
  static inline const CrossBindingMethod<PurchaseProcessingResult(std::shared_ptr<PurchaseEventArgs>)> mProcessPurchase{
      "ProcessPurchase", {"PurchaseEventArgs"}};

  class Adapter final : public StoreListener, public AdaptorObject {
   public:
    Adapter() = default;
    Adapter(DomainHandle appdomain, std::shared_ptr<ScriptObject> instance)
        : instance(std::move(instance)), appdomain(std::move(appdomain)) {}

    const std::shared_ptr<ScriptObject>& scriptObject() const override { return instance; }

    void OnInitialized(std::shared_ptr<StoreController> controller, std::shared_ptr<ExtensionProvider> extensions) override;
    void OnInitializeFailed(InitializationFailureReason error) override;
    void OnInitializeFailed(InitializationFailureReason error, const std::string& str) override;
    void OnPurchaseFailed(ProductPtr product, PurchaseFailureReason failureReason) override;
    void OnPurchaseFailed(ProductPtr product, std::shared_ptr<PurchaseFailureDescription> failureDescription) override;
    PurchaseProcessingResult ProcessPurchase(std::shared_ptr<PurchaseEventArgs> purchaseEvent) override;
    // It carries a script object whose domain is open.
    bool Live() const { return instance && appdomain; }

    std::shared_ptr<ScriptObject> instance;
    DomainHandle appdomain;  // null once the domain is closed: the callbacks then do nothing
  };
};

}  // namespace hatchway
