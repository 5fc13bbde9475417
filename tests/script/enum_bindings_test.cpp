/*
 * Binds nine enumerations into a fresh Lua state and compares the tables script then sees with the
 * C++ names tables they were made from. One templated helper does the comparison, and the test
 * applies it to a list of types after binding them. A second test takes the same names through the
 * test store's JSON settings, so that a reason is spelled alike in script and in the settings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "ads/ad_count_manager.h"
#include "ads/interstitial_ad_result.h"
#include "ads/rewarded_ad_result.h"
#include "launch/main.h"
#include "platform/script/bind_enum.h"
#include "platform/script/script_domain.h"
#include "platform/services/consent_status.h"
#include "platform/services/store_types.h"
#include "platform/services/test_store_config.h"

namespace hatchway {
namespace {

// What script sees of an enumeration is its names table and nothing else: each name a constant
// of the value, no name or value twice, no other field on the table.
template <class E>
void ExpectBoundFromItsNames(lua_State* L) {
  // The same checks run for each enumeration, so a failure has to say which one it was in.
  SCOPED_TRACE(kScriptEnumName<E>);
  ScriptDomain& domain = ScriptDomain::From(L);
  std::set<std::string> names;
  std::set<lua_Integer> values;
  // Leaves the table on top of the stack, where the lookups and the walk below expect it. A failed
  // ASSERT returns from this helper only, and the next enumeration is still checked.
  ASSERT_EQ(domain.PushGlobalPath(kScriptEnumName<E>), LUA_TTABLE);
  for (const EnumValue<E>& v : kScriptEnumValues<E>) {
    EXPECT_TRUE(names.insert(v.name).second) << v.name << " twice";
    EXPECT_TRUE(values.insert(static_cast<lua_Integer>(v.value)).second) << v.name << "'s value twice";
    EXPECT_STREQ(EnumValueName(v.value), v.name);
    // The field lies above the table until it is popped, so that -1 is the table again in the next
    // round. lua_tointeger reads a missing field as 0: a missing name whose value is 0 shows only
    // in the count at the end.
    lua_getfield(L, -1, v.name);
    EXPECT_EQ(lua_tointeger(L, -1), static_cast<lua_Integer>(v.value)) << v.name;
    lua_pop(L, 1);
  }
  std::size_t fields = 0;
  // lua_next takes the key from the stack and pushes the next key with its value. Popping just the
  // value leaves the key for the next step; after the last field nothing of the walk remains.
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    ++fields;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // The names were looked up one by one above, so an equal count leaves no room for a further
  // field.
  EXPECT_EQ(fields, names.size());
}

TEST(EnumBindingsTest, EveryBoundEnumerationIsMadeFromItsNamesAlone) {
  ScriptDomain domain;
  lua_State* L = domain.state();
  // The null pointers only carry the types for E to be deduced from and are never followed.
  // Binding is finished before checking starts, so a binding that disturbed an earlier table would
  // be noticed.
  [&]<class... E>(E*...) {
    (BindEnum<E>(domain), ...);
    (ExpectBoundFromItsNames<E>(L), ...);
  }(static_cast<ProductType*>(nullptr), static_cast<InitializationFailureReason*>(nullptr),
    static_cast<PurchaseFailureReason*>(nullptr), static_cast<PurchaseProcessingResult*>(nullptr),
    static_cast<ConsentStatus*>(nullptr), static_cast<RewardedAdResult*>(nullptr),
    static_cast<InterstitialAdResult*>(nullptr), static_cast<ADCountManager::AdType*>(nullptr),
    static_cast<EnumPLATFORM*>(nullptr));
}

// The test store's settings read the reasons by the same names script uses.
TEST(EnumBindingsTest, TheTestStoreReadsAndWritesTheReasonsByTheirScriptNames) {
  for (const auto& v : kScriptEnumValues<PurchaseFailureReason>) {
    const auto config = TestStoreConfig::FromJson(
        nlohmann::json::parse(std::string(R"({"products": {"coins": {"outcome": "failReason", "reason": ")") + v.name +
                              "\"}}}"));
    EXPECT_EQ(config.For("coins").reason, v.value) << v.name;
    EXPECT_STREQ(ToString(v.value), v.name);
  }
  // An unknown name has to be refused with the accepted ones listed in the message. If FromJson
  // accepts it, FAIL reports that and leaves the test.
  try {
    TestStoreConfig::FromJson(nlohmann::json::parse(R"({"initFailure": "Broken"})"));
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(R"("PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown")"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace hatchway
