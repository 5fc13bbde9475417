/*
 * Turns the test store's JSON settings into a TestStoreConfig and refuses a value of the wrong
 * type with a std::runtime_error that names its key. Load reads the file and hands the parsed
 * object to FromJson, which walks the keys and passes each product's object to ProductFrom. Both
 * start from a default-built struct, so a key left out keeps its default. For then answers lookups
 * by product id from the finished config.
 */
#include "platform/services/test_store_config.h"

#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>

#include "platform/services/settings_file.h"

namespace hatchway {

namespace {

using Outcome = TestStoreConfig::Outcome;
constexpr EnumValue<Outcome> kOutcomes[] = {{"succeed", Outcome::Succeed},
                                            {"failReason", Outcome::FailReason},
                                            {"failDescription", Outcome::FailDescription},
                                            {"pending", Outcome::Pending}};

[[noreturn]] void Bad(const std::string& key, const std::string& what) {
  throw std::runtime_error("test store settings: \"" + key + "\" " + what);
}

float Seconds(const std::string& key, const nlohmann::json& v) {
  // 0 passes and means no delay, while -0.5 or a quoted "1" throws.
  if (!v.is_number() || v.get<double>() < 0) Bad(key, "must be a number of seconds, 0 or more");
  return v.get<float>();
}

std::string Text(const std::string& key, const nlohmann::json& v) {
  if (!v.is_string()) Bad(key, "must be a string");
  return v.get<std::string>();
}

// The value named v.
template <class E>
E OneOf(const std::string& key, const nlohmann::json& v, std::span<const EnumValue<E>> values) {
  // A value that is no string skips the search and ends in the same error as an unknown name.
  if (v.is_string())
    for (const EnumValue<E>& value : values)
      if (v == value.name) return value.value;
  // The first name gets only a quote before it, later ones a comma as well, so a bad outcome
  // reads: must be one of "succeed", "failReason", "failDescription", "pending".
  std::string list;
  for (const EnumValue<E>& value : values) list += std::string(list.empty() ? "\"" : ", \"") + value.name + "\"";
  Bad(key, "must be one of " + list);
}

TestStoreConfig::ProductSettings ProductFrom(const std::string& id, const nlohmann::json& json) {
  if (!json.is_object()) Bad("products." + id, "must be a JSON object");
  TestStoreConfig::ProductSettings p;
  for (const auto& [k, v] : json.items()) {
    // The full path, such as products.coins.price, so that an error shows which product is wrong.
    const std::string key = "products." + id + "." + k;
    if (k == "price") p.price = Text(key, v);
    else if (k == "outcome") p.outcome = OneOf<Outcome>(key, v, kOutcomes);
    else if (k == "reason") p.reason = OneOf<PurchaseFailureReason>(key, v, kScriptEnumValues<PurchaseFailureReason>);
    else if (k == "message") p.message = Text(key, v);
    else UnknownSetting("test store settings", key, {"price", "outcome", "reason", "message"});
  }
  return p;
}

}  // namespace

const char* ToString(InitializationFailureReason r) { return EnumValueName(r); }
const char* ToString(PurchaseFailureReason r) { return EnumValueName(r); }

const TestStoreConfig::ProductSettings& TestStoreConfig::For(const std::string& productId) const {
  // Static because For returns a reference, which must stay valid after the call.
  static const ProductSettings defaults;
  auto it = products.find(productId);
  return it == products.end() ? defaults : it->second;
}

TestStoreConfig TestStoreConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::runtime_error("test store settings: not a JSON object");
  TestStoreConfig c;
  for (const auto& [key, v] : json.items()) {
    if (key == "initDelay") c.initDelay = Seconds(key, v);
    else if (key == "purchaseDelay") c.purchaseDelay = Seconds(key, v);
    else if (key == "initFailure") {
      // An empty string leaves initFailure unset, just as leaving out the key does.
      if (!(v.is_string() && v.get<std::string>().empty()))
        c.initFailure = OneOf<InitializationFailureReason>(key, v, kScriptEnumValues<InitializationFailureReason>);
    } else if (key == "products") {
      if (!v.is_object()) Bad(key, "must be a JSON object of product ids");
      for (const auto& [id, p] : v.items()) c.products[id] = ProductFrom(id, p);
    } else if (key == "owned") {
      if (!v.is_array()) Bad(key, "must be a list of product ids");
      for (const auto& id : v) c.owned.push_back(Text(key, id));
    } else {
      UnknownSetting("test store settings", key, {"initDelay", "initFailure", "purchaseDelay", "products", "owned"});
    }
  }
  return c;
}

TestStoreConfig TestStoreConfig::Load(const std::filesystem::path& file) {
  const auto json = ReadSettingsFile(file, "test store settings");
  return json ? FromJson(*json) : TestStoreConfig{};
}

}  // namespace hatchway
