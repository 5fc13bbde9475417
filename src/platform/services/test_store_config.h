#pragma once
// How the desktop test store behaves, read from a small JSON file like the test ad network's:
// delays, an initialisation failure, per product its price and how its purchases end, and what
// the player owns from before. The settings and their defaults are described for game teams in
// docs/test-services.md (the suite checks the two agree).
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
    bool operator==(const ProductSettings&) const = default;
  };

  float initDelay = 0.5f;
  std::optional<InitializationFailureReason> initFailure;
  float purchaseDelay = 1.0f;
  std::map<std::string, ProductSettings, std::less<>> products;
  std::vector<std::string> owned;

  bool operator==(const TestStoreConfig&) const = default;

  // The settings of a product, the defaults for one not listed.
  const ProductSettings& For(const std::string& productId) const;

  // Throws std::runtime_error naming the key when a value has the wrong type or a key is unknown
  // (listing the settings).
  static TestStoreConfig FromJson(const nlohmann::json& json);
  // The defaults when the file does not exist; throws as above, or when it is not JSON.
  static TestStoreConfig Load(const std::filesystem::path& file);
};

const char* ToString(InitializationFailureReason r);
const char* ToString(PurchaseFailureReason r);

}  // namespace hatchway
