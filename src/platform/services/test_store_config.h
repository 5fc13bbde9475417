#pragma once
// How the desktop test store behaves, read from a small JSON file like the test ad network's.
// Keys (all optional; times in seconds):
//
//   "initDelay"       0.5    until Initialize reports
//   "initFailure"     ""     "PurchasingUnavailable", "NoProductsAvailable" or "AppNotKnown":
//                            initialisation fails for that reason
//   "purchaseDelay"   1.0    from InitiatePurchase until the store reports
//   "products"        {}     per product id: "price" ("$0.99") and "outcome", one of
//                            "succeed"          the listener processes the purchase
//                            "failReason"       reported with the failure reason only
//                            "failDescription"  reported with a failure description
//                            "pending"          payment stays pending: nothing is reported
//                            and for the two failures "reason" (default "UserCancelled") and
//                            "message". Products the game asks for that are not listed succeed.
//   "owned"           []     product ids the player bought before: RestorePurchases reports
//                            those the game declared and not as consumable, purchaseDelay after
//                            the call
//
//   {"products": {"coins_100": {"price": "$1.99"}, "gems": {"outcome": "failDescription",
//                 "reason": "PaymentDeclined", "message": "card declined"}}}
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/store_types.h"

namespace hatchway {

struct TestStoreConfig {
  enum class Outcome { Succeed, FailReason, FailDescription, Pending };
  struct ProductSettings {
    std::string price = "$0.99";
    Outcome outcome = Outcome::Succeed;
    PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled;
    std::string message;
  };

  float initDelay = 0.5f;
  std::optional<InitializationFailureReason> initFailure;
  float purchaseDelay = 1.0f;
  std::map<std::string, ProductSettings, std::less<>> products;
  std::vector<std::string> owned;

  // The settings of a product, the defaults for one not listed.
  const ProductSettings& For(const std::string& productId) const;

  // Throws std::runtime_error naming the key when a value has the wrong type or a key is unknown.
  static TestStoreConfig FromJson(const nlohmann::json& json);
  // The defaults when the file does not exist; throws as above, or when it is not JSON.
  static TestStoreConfig Load(const std::filesystem::path& file);
};

const char* ToString(InitializationFailureReason r);
const char* ToString(PurchaseFailureReason r);

}  // namespace hatchway
