/*
 * Checks how a Lua object deriving from StoreListener serves as the listener of a native
 * purchasing service. Script passes the object to Purchasing.Initialize, and the scripted store
 * receives a StoreListenerAdapter::Adapter for it; store callbacks then go through the adapter to
 * the Lua methods, which note them in the global `calls`. The tests read that list back to see
 * which method ran and with what arguments. Others follow the shared lifetime of adapter and
 * script object, including the time after their domain is closed.
 */
#include "script/store_listener_adapter.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/script/script_object.h"
#include "script/script_runtime_manager.h"
#include "support/script_host.h"
#include "support/scripted_store.h"

namespace hatchway {
namespace {

// A listener of the game's kind; Shop names the calls it receives in `calls`.
constexpr const char* kModule = R"lua(
MainManager = {}
function MainManager.Init() end
calls = {}
local function note(s) calls[#calls + 1] = s end

Shop = setmetatable({}, {__index = StoreListener})
Shop.__index = Shop
function Shop:OnInitialized(controller, extensions)
  self.controller = controller
  note("initialized " .. #controller:products() .. (extensions and " with extensions" or ""))
end
function Shop:OnInitializeFailed(error, message)
  note("initializeFailed " .. error .. " " .. tostring(message))
end
Shop["OnPurchaseFailed(Product,PurchaseFailureReason)"] = function(self, product, reason)
  note("reason " .. product.id .. " " .. reason)
end
Shop["OnPurchaseFailed(Product,PurchaseFailureDescription)"] = function(self, product, d)
  note("description " .. product.id .. " " .. d.reason .. " " .. d.message)
end
function Shop:ProcessPurchase(e)
  note("process " .. e.purchasedProduct.id)
  if e.purchasedProduct.id == "vip" then return PurchaseProcessingResult.Pending end
  return PurchaseProcessingResult.Complete
end

Game = {}
Game.Silent = setmetatable({}, {__index = StoreListener})  -- implements nothing
Game.Silent.__index = Game.Silent
Broken = setmetatable({}, {__index = StoreListener})
Broken.__index = Broken
function Broken:ProcessPurchase(e) error("no grant for " .. e.purchasedProduct.id) end
)lua";

// Each test gets its own host, store and log. The store is created with the fixture but becomes
// the engine's purchasing service only in SetUp, so Listen works from the test body on.
class StoreListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Start(kModule);
    host.res.engine().services.purchasing = store;
  }
  // Hands a new object of the script type to the store, as game code does.
  void Listen(const std::string& type) {
    // The type is pasted into the Lua source as an expression, so a nested one such as
    // "Game.Silent" works. The object stays in the global `listener`, which keeps it alive on the
    // script side. A failed assertion here leaves this helper but not the calling test.
    ASSERT_EQ(host.Run("listener = setmetatable({}, " + type + ")\nPurchasing.Initialize(listener, {'coins', 'vip'})"), "");
  }
  std::vector<std::string> Calls() {
    lua_State* L = host.L();
    std::vector<std::string> out;
    lua_getglobal(L, "calls");
    // Reads from index 1 until the first value that is not a string, normally the nil past the
    // end. The text is copied before the pop, because Lua's pointer holds only while the value is
    // on the stack.
    for (int i = 1; lua_rawgeti(L, -1, i) == LUA_TSTRING; ++i) {
      out.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    // Takes off both the value that ended the loop and the table itself.
    lua_pop(L, 2);
    return out;
  }
  // Needs a listener in the store, so Listen comes first. A listener of another type makes the
  // reference cast throw std::bad_cast.
  StoreListener& listener() { return dynamic_cast<StoreListener&>(*store->listener); }

  test::ScriptHost host;
  std::shared_ptr<test::ScriptedStore> store = std::make_shared<test::ScriptedStore>();
  LogCapture log;
};

// Follows the object both ways: the adapter leads back to the very table script created, and a
// repeated hand-over leads to the same adapter.
TEST_F(StoreListenerTest, TheServiceHoldsTheAdapterOfTheScriptObjectItWasGiven) {
  Listen("Shop");
  auto* adapter = dynamic_cast<StoreListenerAdapter::Adapter*>(store->listener.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->appdomain.get(), ScriptRuntimeManager::domain());
  // Push leaves the object on the stack of the state it returns. The raw comparison tests identity
  // and ignores metamethods; both values are popped afterwards.
  lua_State* L = adapter->scriptObject()->Push();
  lua_getglobal(L, "listener");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);
  // The same object again gives the same adapter.
  auto first = store->listener;
  ASSERT_EQ(host.Run("Purchasing.Initialize(listener, {'coins'})"), "");
  EXPECT_EQ(store->listener, first);

  store->Initialized();
  // The second Initialize named one product, where Listen had named two, so a count of 1 shows
  // that the later list is the one in force.
  EXPECT_EQ(Calls(), std::vector<std::string>{"initialized 1 with extensions"});
  // The controller was stored by OnInitialized, so this call goes from script back to the native
  // store.
  ASSERT_EQ(host.Run("listener.controller:InitiatePurchase('coins')"), "");
  EXPECT_EQ(store->purchases, std::vector<std::string>{"coins"});
}

// The Lua method declares a second parameter, message, but gets nil even when the native call
// carries "no app". The reasons arrive as numbers: 2 for AppNotKnown and 1 for
// NoProductsAvailable.
TEST_F(StoreListenerTest, BothInitialisationFailureFormsReachTheOneParameterMethod) {
  Listen("Shop");
  listener().OnInitializeFailed(InitializationFailureReason::AppNotKnown, "no app");
  listener().OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"initializeFailed 2 nil", "initializeFailed 1 nil"}));
}

// Lua has no overloads, so the two forms are told apart by keys that spell out the parameter
// types. UserCancelled arrives as 4 through the first, and PaymentDeclined as 5 with its message
// through the second.
TEST_F(StoreListenerTest, EachPurchaseFailureFormReachesOnlyItsOwnMethod) {
  Listen("Shop");
  auto coins = std::make_shared<Product>();
  coins->definition.id = "coins";
  listener().OnPurchaseFailed(coins, PurchaseFailureReason::UserCancelled);
  auto d = std::make_shared<PurchaseFailureDescription>();
  d->reason = PurchaseFailureReason::PaymentDeclined;
  d->message = "card declined";
  listener().OnPurchaseFailed(coins, d);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"reason coins 4", "description coins 5 card declined"}));
}

// Shop returns Pending for "vip" and Complete for everything else, so both answers are seen to
// cross from Lua to the store.
TEST_F(StoreListenerTest, ProcessPurchaseGivesTheScriptsAnswer) {
  Listen("Shop");
  EXPECT_EQ(store->Purchase("coins"), PurchaseProcessingResult::Complete);
  EXPECT_EQ(store->Purchase("vip"), PurchaseProcessingResult::Pending);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"process coins", "process vip"}));
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// The missing method costs an error line that names the script type, but the store still gets an
// answer and no exception.
TEST_F(StoreListenerTest, AListenerWithoutProcessPurchaseAnswersCompleteAndSaysSo) {
  Listen("Game.Silent");
  EXPECT_EQ(store->Purchase("coins"), PurchaseProcessingResult::Complete);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪StoreListenerAdapter.ProcessPurchase Game.Silent has no ProcessPurchase"));
  // The other callbacks of a listener without them do nothing.
  store->Initialized();
  listener().OnInitializeFailed(InitializationFailureReason::AppNotKnown, "x");
  EXPECT_TRUE(Calls().empty());
}

// An adapter that never had a script object answers Complete, unlike one whose domain has been
// closed, which answers Pending.
TEST_F(StoreListenerTest, AnEmptyAdapterCarriesNothingAndAnswersComplete) {
  StoreListenerAdapter::Adapter empty;
  EXPECT_EQ(empty.scriptObject(), nullptr);
  EXPECT_EQ(empty.appdomain.get(), nullptr);
  empty.OnInitializeFailed(InitializationFailureReason::AppNotKnown, "x");
  EXPECT_EQ(empty.ProcessPurchase(std::make_shared<PurchaseEventArgs>(std::make_shared<Product>())),
            PurchaseProcessingResult::Complete);
}

// A failing method is not turned into an answer: the ScriptError leaves Purchase, so the caller
// can't take the purchase as processed.
TEST_F(StoreListenerTest, AnErrorInTheScriptReachesTheService) {
  Listen("Broken");
  try {
    store->Purchase("coins");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("no grant for coins"), std::string::npos);
  }
}

// The three refusals are a table without a host base, a value that is no object, and a product
// list given as a string. Each raises a Lua error before the store is given a listener, which
// therefore stays null.
TEST_F(StoreListenerTest, OnlyScriptObjectsDerivingFromStoreListenerAreTaken) {
  EXPECT_NE(host.Run("Purchasing.Initialize(setmetatable({}, {}), {'coins'})").find("derives from no host type"),
            std::string::npos);
  EXPECT_NE(host.Run("Purchasing.Initialize(42, {'coins'})").find("bad argument #1"), std::string::npos);
  EXPECT_NE(host.Run("Purchasing.Initialize(setmetatable({}, Shop), 'coins')").find("bad argument #2"),
            std::string::npos);
  EXPECT_EQ(store->listener, nullptr);
}

// The adapter holds its script object only while the service holds the adapter: once both the
// service and script drop the listener, the collector takes it.
TEST_F(StoreListenerTest, AListenerDroppedByTheServiceAndByScriptIsCollected) {
  Listen("Shop");
  // A table with weak values watches the object without keeping it alive; the weak_ptr below does
  // the same for the adapter.
  ASSERT_EQ(host.Run("seen = setmetatable({listener}, {__mode = 'v'})"), "");
  std::weak_ptr<void> adapter = store->listener;
  // Two full collections, because what a finaliser releases in the first can be taken only by a
  // later one.
  ASSERT_EQ(host.Run("collectgarbage(); collectgarbage()"), "");
  EXPECT_EQ(host.Eval("seen[1] == listener"), "true");  // script still holds it
  ASSERT_EQ(host.Run("listener = nil; collectgarbage(); collectgarbage()"), "");
  EXPECT_EQ(host.Eval("seen[1] ~= nil"), "true");  // the service still holds it
  EXPECT_FALSE(adapter.expired());
  // Drops the last owner of the adapter, which goes at once; the script object then waits only for
  // the collector.
  store->listener.reset();
  EXPECT_TRUE(adapter.expired());
  ASSERT_EQ(host.Run("collectgarbage(); collectgarbage()"), "");
  EXPECT_EQ(host.Eval("seen[1]"), "nil");
}

// An object handed over again after the service let its adapter go gets a new one.
TEST_F(StoreListenerTest, AListenerHandedOverAgainAfterTheServiceDroppedItGetsANewAdapter) {
  Listen("Shop");
  // Script still holds the object, so this tests a new adapter for an old object and not a new
  // object.
  store->listener.reset();
  ASSERT_EQ(host.Run("Purchasing.Initialize(listener, {'coins'})"), "");
  ASSERT_NE(store->listener, nullptr);
  store->Initialized();
  EXPECT_EQ(Calls(), std::vector<std::string>{"initialized 1 with extensions"});
}

// The service may keep a listener past a reset of its domain: its callbacks then do nothing, and
// a purchase stays pending (the store hands it over again) rather than being consumed.
TEST_F(StoreListenerTest, AListenerKeptPastADomainResetDoesNothingAndLeavesPurchasesPending) {
  Listen("Shop");
  ScriptRuntimeManager::Reset();
  // With another domain alive, the callbacks below also show that the adapter doesn't turn to
  // whichever domain exists now.
  ScriptDomain next;
  auto* adapter = dynamic_cast<StoreListenerAdapter::Adapter*>(store->listener.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->appdomain.get(), nullptr);
  auto coins = std::make_shared<Product>();
  coins->definition.id = "coins";
  adapter->OnInitialized(nullptr, nullptr);
  adapter->OnInitializeFailed(InitializationFailureReason::AppNotKnown, "x");
  adapter->OnPurchaseFailed(coins, PurchaseFailureReason::UserCancelled);
  adapter->OnPurchaseFailed(coins, std::make_shared<PurchaseFailureDescription>());
  EXPECT_EQ(adapter->ProcessPurchase(std::make_shared<PurchaseEventArgs>(coins)), PurchaseProcessingResult::Pending);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪StoreListenerAdapter.ProcessPurchase the listener's script domain is closed"));
}

}  // namespace
}  // namespace hatchway
