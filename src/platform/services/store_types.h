/*
 * Holds the data that passes between a store and its listener, along with script names for the
 * enums. The test store turns each ProductDefinition it is given into a shared Product, then
 * writes the transaction and receipt into that same object before wrapping it in
 * PurchaseEventArgs. The listener's PurchaseProcessingResult decides whether the purchase ends at
 * once or waits for confirmation. Failures travel as a bare reason or as a
 * PurchaseFailureDescription.
 */
#pragma once
// What the purchasing service hands its store listener: products, failure reasons and the
// purchase to process. Products and events are shared objects so they can cross into script.
#include <memory>
#include <string>

#include "platform/core/enum_values.h"
#include "platform/core/object.h"

namespace hatchway {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};

// What the listener answers for a purchase: done with it, or the store keeps it until
// ConfirmPendingPurchase.
enum class PurchaseProcessingResult : int { Complete = 0, Pending = 1 };

// Each enum here gets a script name and a table pairing its enumerators with their spellings. The
// tables are written out by hand, so a new enumerator needs its own row.
template <>
inline constexpr const char* kScriptEnumName<ProductType> = "ProductType";
template <>
inline constexpr EnumValue<ProductType> kScriptEnumValues<ProductType>[] = {
    {"Consumable", ProductType::Consumable},
    {"NonConsumable", ProductType::NonConsumable},
    {"Subscription", ProductType::Subscription}};

template <>
inline constexpr const char* kScriptEnumName<InitializationFailureReason> = "InitializationFailureReason";
template <>
inline constexpr EnumValue<InitializationFailureReason> kScriptEnumValues<InitializationFailureReason>[] = {
    {"PurchasingUnavailable", InitializationFailureReason::PurchasingUnavailable},
    {"NoProductsAvailable", InitializationFailureReason::NoProductsAvailable},
    {"AppNotKnown", InitializationFailureReason::AppNotKnown}};

template <>
inline constexpr const char* kScriptEnumName<PurchaseFailureReason> = "PurchaseFailureReason";
template <>
inline constexpr EnumValue<PurchaseFailureReason> kScriptEnumValues<PurchaseFailureReason>[] = {
    {"PurchasingUnavailable", PurchaseFailureReason::PurchasingUnavailable},
    {"ExistingPurchasePending", PurchaseFailureReason::ExistingPurchasePending},
    {"ProductUnavailable", PurchaseFailureReason::ProductUnavailable},
    {"SignatureInvalid", PurchaseFailureReason::SignatureInvalid},
    {"UserCancelled", PurchaseFailureReason::UserCancelled},
    {"PaymentDeclined", PurchaseFailureReason::PaymentDeclined},
    {"DuplicateTransaction", PurchaseFailureReason::DuplicateTransaction},
    {"Unknown", PurchaseFailureReason::Unknown}};

template <>
inline constexpr const char* kScriptEnumName<PurchaseProcessingResult> = "PurchaseProcessingResult";
template <>
inline constexpr EnumValue<PurchaseProcessingResult> kScriptEnumValues<PurchaseProcessingResult>[] = {
    {"Complete", PurchaseProcessingResult::Complete}, {"Pending", PurchaseProcessingResult::Pending}};

// What a caller asks the store to offer; the id is the key by which the product is later looked up
// and bought.
struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

class Product final : public Object {
 public:
  ProductDefinition definition;
  std::string priceString;  // as the store shows it, "$0.99"
  // The test store clears this on the placeholder it makes for an id it does not know.
  bool availableToPurchase = true;
  std::string transactionID;  // of the purchase being reported, empty otherwise
  // The test store writes JSON text here that repeats transactionID.
  std::string receipt;
};

class PurchaseFailureDescription final : public Object {
 public:
  std::string productId;
  // Stays Unknown unless the creator sets it.
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::string message;
};

class PurchaseEventArgs final : public Object {
 public:
  // Shares the store's own Product instead of copying it, so the listener sees the transaction
  // just written.
  explicit PurchaseEventArgs(std::shared_ptr<Product> p) : purchasedProduct(std::move(p)) {}
  std::shared_ptr<Product> purchasedProduct;
};

using ProductPtr = std::shared_ptr<Product>;

}  // namespace hatchway
