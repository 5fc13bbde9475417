// docs/test-services.md: its tables give every setting with its real default, and its examples
// load as written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/services/test_ad_network_config.h"
#include "platform/services/test_store_config.h"
#include "support/doc_text.h"

namespace hatchway {
namespace {

// The settings an unknown key's error lists.
template <class Config>
std::set<std::string> SettingsNamed(const nlohmann::json& unknown) {
  // Feeds the reader a key it does not know and cuts the names out of the error text.
  try {
    Config::FromJson(unknown);
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    // This wording ties the helper to the readers' messages; if they change it, the lead is not
    // found and the set comes back empty.
    const std::string lead = "; the settings are ";
    const auto at = text.find(lead);
    // An empty set cannot equal a documented, non-empty table, so a changed message fails the
    // comparison.
    if (at == std::string::npos) return {};
    std::set<std::string> names;
    for (std::size_t from = at + lead.size(); from < text.size();) {
      // After the last name find gives npos, which min turns into the end of the text; the step of
      // 2 then passes the end and stops the loop. For "price, outcome" the names start at 0 and 7,
      // counted from the end of the lead.
      const auto comma = std::min(text.find(", ", from), text.size());
      names.insert(text.substr(from, comma - from));
      from = comma + 2;
    }
    return names;
  }
  return {};
}

// Each row of the table at the top of section: the setting and its default, as JSON.
nlohmann::json DocumentedDefaults(const std::string& section) {
  nlohmann::json defaults = nlohmann::json::object();
  // Cuts the section at the first blank line after the table header, so a later table is not read.
  // The second cell is parsed as JSON, so a text default must stand in quotes in the doc.
  for (const auto& row : test::DocTableRows(section.substr(0, section.find("\n\n", section.find("| Setting")))))
    defaults[row.at(0)] = nlohmann::json::parse(row.at(1));
  return defaults;
}

// A set drops the order, so the doc may list its settings in another order than the error does.
std::set<std::string> Keys(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

TEST(TestServicesDocTest, EverySettingIsDocumentedWithItsDefault) {
  const std::string doc = test::ReadDoc("test-services.md");
  const std::string ads = test::DocSection(doc, "## The test ad network");
  const std::string store = test::DocSection(doc, "## The test store");
  ASSERT_FALSE(ads.empty());
  ASSERT_FALSE(store.empty());

  const nlohmann::json adDefaults = DocumentedDefaults(ads);
  // Equal sets catch both a setting the doc leaves out and one it describes that does not exist.
  // The key "?" is there only to provoke the error.
  EXPECT_EQ(Keys(adDefaults), SettingsNamed<TestAdNetworkConfig>({{"?", 0}}));
  // Loads the documented values through the real reader and compares the whole result with a
  // default-made config.
  EXPECT_TRUE(TestAdNetworkConfig::FromJson(adDefaults) == TestAdNetworkConfig{}) << adDefaults.dump();

  const nlohmann::json storeDefaults = DocumentedDefaults(store);
  EXPECT_EQ(Keys(storeDefaults), SettingsNamed<TestStoreConfig>({{"?", 0}}));
  EXPECT_TRUE(TestStoreConfig::FromJson(storeDefaults) == TestStoreConfig{}) << storeDefaults.dump();

  // Starting from this sentence makes the helper find the product table instead of the store's
  // own. If the sentence is gone, substr throws and the test fails.
  const std::string products = store.substr(store.find("The settings of each product"));
  const nlohmann::json productDefaults = DocumentedDefaults(products);
  // The unknown key sits inside a product, so the error lists the settings of that level.
  EXPECT_EQ(Keys(productDefaults), SettingsNamed<TestStoreConfig>({{"products", {{"p", {{"?", 0}}}}}}));
  const auto config = TestStoreConfig::FromJson({{"products", {{"p", productDefaults}}}});
  EXPECT_TRUE(config.For("p") == TestStoreConfig::ProductSettings{}) << productDefaults.dump();
}

TEST(TestServicesDocTest, TheExamplesLoadAsWrittenAndMeanWhatTheDocSays) {
  const std::string doc = test::ReadDoc("test-services.md");
  // Blocks are picked by position: the first JSON example must be the ad network's and the second
  // the store's.
  const auto ads = TestAdNetworkConfig::FromJson(nlohmann::json::parse(test::DocBlock(doc, "json", 0)));
  EXPECT_EQ(ads.failEveryNthLoad, 3);
  EXPECT_GT(ads.rewardTime, ads.closeTime);  // closes before the reward
  const auto store = TestStoreConfig::FromJson(nlohmann::json::parse(test::DocBlock(doc, "json", 1)));
  EXPECT_EQ(store.For("coins_100").price, "$1.99");
  EXPECT_EQ(store.For("gems").reason, PurchaseFailureReason::PaymentDeclined);
  EXPECT_EQ(store.owned, std::vector<std::string>{"no_ads"});
}

// A misspelt key is refused with the list of those that exist, at each level.
TEST(TestServicesDocTest, AnUnknownSettingListsTheSettings) {
  struct Case {
    const char* json;
    const char* message;
  };
  for (const Case& c : {
           Case{R"({"loadDelai": 1})",
                "test ad network settings: \"loadDelai\" is not a setting; the settings are initDelay, loadDelay, "
                "failEveryNthLoad, failEveryNthShow, rewardTime, closeTime, bannerWidth, bannerHeight, "
                "bannerRefreshTime, bannerClickTime, consentStatus, consentFormAvailable"},
           Case{R"({"purchaseDely": 1})",
                "test store settings: \"purchaseDely\" is not a setting; the settings are initDelay, initFailure, "
                "purchaseDelay, products, owned"},
           Case{R"({"products": {"gems": {"prize": "1"}}})",
                "test store settings: \"products.gems.prize\" is not a setting; the settings are price, outcome, "
                "reason, message"}}) {
    try {
      // rfind with position 0 matches only at the start, so the expected message itself decides
      // which reader gets the JSON.
      if (std::string(c.message).rfind("test ad", 0) == 0) TestAdNetworkConfig::FromJson(nlohmann::json::parse(c.json));
      else TestStoreConfig::FromJson(nlohmann::json::parse(c.json));
      // Reached only if nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.json << " was taken";
    } catch (const std::runtime_error& e) {
      // Compares the full text, so the order of the listed settings is fixed here too.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace hatchway
