// Restoring purchases from script: each owned product that is not consumable reaches the script
// function once, from the frame loop, with the test store of the desktop and with a scripted one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/file_text.h"
#include "platform/core/log.h"
#include "platform/services/events_log.h"
#include "platform/services/test_store.h"
#include "support/script_host.h"
#include "support/scripted_store.h"

namespace hatchway {
namespace {

// An object made by Open looks up its methods in Shop, and what Shop lacks in StoreListener.
// "coins" is given as a bare id without a type; the other three name theirs. Restore records each
// product as its id and the number of its type, such as "vip 2", and each end as the text "true"
// or "false".
constexpr const char* kModule = R"lua(
MainManager = {}
function MainManager.Init() end
Shop = setmetatable({}, {__index = StoreListener})
Shop.__index = Shop
function Shop:OnInitialized() ready = true end
function Shop:ProcessPurchase() return PurchaseProcessingResult.Complete end
function Open()
  Purchasing.Initialize(setmetatable({}, Shop), {"coins", {id = "no_ads", type = ProductType.NonConsumable},
                                                  {id = "vip", type = ProductType.Subscription},
                                                  {id = "skin", type = ProductType.NonConsumable}})
end
got, finished = {}, {}
function Restore()
  Purchasing.RestorePurchases(function(p) got[#got + 1] = p.id .. " " .. p.type end,
                              function(ok) finished[#finished + 1] = tostring(ok) end)
end
)lua";

// Starts the module without a store; each test puts its own into the engine's services before
// script calls Open or Restore.
class RestorePurchasesTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Start(kModule); }
  // Steps the engine by 0.25 each time, so Frames(4) adds up to 1.0 without waiting for the clock.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.res.engine().Step(0.25f);
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }

  test::ScriptHost host;
  LogCapture log;
};

TEST_F(RestorePurchasesTest, TheTestStoreHandsBackEachOwnedProductThatIsNotConsumable) {
  // Of the four owned ids two must not come back: coins is consumable and unlisted is not among
  // the products that Open names.
  auto config = TestStoreConfig::FromJson(nlohmann::json::parse(
      R"({"initDelay": 0, "purchaseDelay": 0.5, "owned": ["vip", "coins", "no_ads", "unlisted"]})"));
  const auto events = host.res.persistent() / "events.jsonl";
  // The events go to a file that is read back at the end; the clock always says 0, which does no
  // harm as only the steps are compared.
  host.res.engine().services.purchasing =
      std::make_shared<TestStore>(config, std::make_shared<EventsLog>(events, [] { return 0.0; }));
  // Not an error in script: the function for the end is told false.
  ASSERT_EQ(host.Run("Restore()"), "");  // before the store is up
  ASSERT_EQ(host.Run("Open()"), "");
  Frames(2);
  // This "false" is the text that the early Restore left in finished. Had the store not come up,
  // ready would be nil and the expression would give "nil".
  ASSERT_EQ(Eval("ready and table.concat(finished, ' ')"), "false");
  ASSERT_EQ(host.Run("Restore()"), "");
  Frames(4);
  // The products come in the order of the owned list, not in that of the catalogue, where no_ads
  // stands before vip.
  EXPECT_EQ(Eval("table.concat(got, ', ')"), "vip 2, no_ads 1");
  EXPECT_EQ(Eval("table.concat(finished, ' ')"), "false true");

  std::vector<std::string> steps;
  for (const auto& line : test::ReadLines(events)) steps.push_back(nlohmann::json::parse(line).at("step"));
  // The first pair belongs to the early Restore. The later one logs "restored" once for each
  // product handed back, so the two that were left out do not appear.
  EXPECT_EQ(steps, (std::vector<std::string>{"restore", "restoreFailed", "initialize", "initialized", "restore",
                                              "restored", "restored", "restoreFinished"}));
}

TEST_F(RestorePurchasesTest, AScriptedAnswerReachesScriptInTheNextFrame) {
  auto store = std::make_shared<test::ScriptedStore>();
  host.res.engine().services.purchasing = store;
  // Open and Restore run in one go, without a frame between them; this store answers when the test
  // calls Restored.
  ASSERT_EQ(host.Run("Open(); Restore()"), "");
  store->Restored({"skin", "vip"});
  EXPECT_EQ(Eval("#got + #finished"), "0");  // not inside the store's call
  Frames(1);
  // Without a second argument Restored reports success, so finished gets "true".
  EXPECT_EQ(Eval("table.concat(got, ', ') .. ' ' .. finished[1]"), "skin 1, vip 2 true");

  // A failing function is logged; the products after it and the end still arrive.
  ASSERT_EQ(host.Run(R"(Purchasing.RestorePurchases(function(p) error("cannot grant " .. p.id) end))"), "");
  // Two restores are now open, and the answers below go to them in order: skin to the failing
  // function, no_ads to the one in Restore.
  ASSERT_EQ(host.Run("Restore()"), "");
  store->Restored({"skin"});
  store->Restored({"no_ads"}, false);
  // One frame delivers both answers, so the error raised for the first does not keep the second
  // from its function.
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot grant skin"));
  EXPECT_EQ(Eval("got[#got] .. ' ' .. finished[#finished]"), "no_ads 1 false");
}

TEST_F(RestorePurchasesTest, BadArgumentsAreClearErrors) {
  host.res.engine().services.purchasing = std::make_shared<test::ScriptedStore>();
  // Products are counted from 1 in the messages, as Lua counts: in {'a', {id = 'b', type = 7}} the
  // wrong type is in product 2. The function for the end may be left out, but a 3 in its place is
  // refused.
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"Purchasing.RestorePurchases(nil)", "bad argument #1"},
      {"Purchasing.RestorePurchases(function() end, 3)", "bad argument #2"},
      {"Purchasing.Initialize(setmetatable({}, Shop), {{type = ProductType.Subscription}})", "product 1 has no id"},
      {"Purchasing.Initialize(setmetatable({}, Shop), {'a', {id = 'b', type = 7}})", "product 2: type must be"},
      {"Purchasing.Initialize(setmetatable({}, Shop), {true})", "product 1 is neither an id"},
      // Read raw: a raising __index never runs while the host holds the list it is building.
      {"Purchasing.Initialize(setmetatable({}, Shop), {'a', setmetatable({}, {__index = function() "
       "error('from __index') end})})",
       "product 2 has no id"},
  };
  for (const auto& c : cases) EXPECT_NE(host.Run(c.code).find(c.error), std::string::npos) << c.code;
}

}  // namespace
}  // namespace hatchway
