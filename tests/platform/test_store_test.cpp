/*
 * Drives a TestStore with a stepped Engine and checks the two records a run leaves behind: the
 * calls its listener receives and the steps in events.jsonl. The config parser is tested by itself
 * first. The fixture tests then start a store from a JSON string, let frames pass with Wait, and
 * compare both records as ordered lists, so the order of callbacks and log lines is part of what
 * they fix. Requests are answered in later frames, which is why a test waits before it looks for a
 * callback.
 */
#include "platform/services/test_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "integration/file_text.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

// A quarter is exact in binary floating point, so repeated frames reach delays such as 0.5 and 1
// without rounding drift.
constexpr float kFrame = 0.25f;

// Writes one line per call it receives; answers ProcessPurchase with `answer`. Holds the
// controller weakly, since the store holds the listener.
struct RecordingListener final : IDetailedStoreListener {
  std::vector<std::string> calls;
  std::weak_ptr<StoreController> controller;
  // Kept so that a test can read the transaction id and hand the same product back to
  // ConfirmPendingPurchase.
  std::vector<ProductPtr> processed;
  // Read at each ProcessPurchase, so a test may change it between purchases.
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

  void OnInitialized(std::shared_ptr<StoreController> c, std::shared_ptr<ExtensionProvider> e) override {
    controller = c;
    // The suffix makes a null extension provider break the exact comparisons in the tests.
    calls.push_back(std::string("initialized") + (e ? "" : " without extensions"));
  }
  void OnInitializeFailed(InitializationFailureReason error, const std::string& message) override {
    calls.push_back(std::string("initializeFailed ") + ToString(error) + " " + message);
  }
  void OnPurchaseFailed(ProductPtr product, PurchaseFailureReason reason) override {
    // The two failure overloads write different tags, which lets a test tell which one the store
    // chose.
    calls.push_back("failedWithReason " + product->definition.id + " " + ToString(reason));
  }
  void OnPurchaseFailed(ProductPtr product, std::shared_ptr<PurchaseFailureDescription> d) override {
    // The space before the message is written even when the message is empty; hence the expected
    // strings that end in a space.
    calls.push_back("failedWithDescription " + product->definition.id + " " + ToString(d->reason) + " " + d->message);
  }
  PurchaseProcessingResult ProcessPurchase(std::shared_ptr<PurchaseEventArgs> e) override {
    calls.push_back("process " + e->purchasedProduct->definition.id);
    processed.push_back(e->purchasedProduct);
    return answer;
  }
};

class TestStoreTest : public ::testing::Test {
 protected:
  void Start(const char* settings, std::vector<std::string> ids = {"coins", "gems", "vip"}) {
    std::vector<ProductDefinition> defs;
    for (auto& id : ids) defs.push_back({id, ProductType::Consumable});
    Start(settings, defs);
  }
  void Start(const char* settings, const std::vector<ProductDefinition>& defs) {
    // The clock is a function, so the log reads the engine's time when it calls it, not the time
    // of Start.
    log = std::make_shared<EventsLog>(dir / "events.jsonl", [] { return Time::unscaledTime; });
    store = std::make_shared<TestStore>(TestStoreConfig::FromJson(nlohmann::json::parse(settings)), log);
    store->Initialize(listener, defs);
  }
  void Wait(float seconds) {
    // Rounds to the nearest whole frame: 0.75 s gives 3 + 0.5, cut to 3 frames. A wait of 0.1 s
    // would give 0.9 and step no frame at all.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  // "step product" of each line of the events log.
  std::vector<std::string> Steps() const {
    std::vector<std::string> out;
    // Reads the file from its beginning on each call, so the result is the whole history and
    // starts with "initialize".
    for (const auto& line : ReadLines(dir / "events.jsonl")) {
      const auto j = nlohmann::json::parse(line);
      EXPECT_EQ(j.at("kind"), "store");
      // Steps that concern no single product have no "product" key; it must be tested first, since
      // operator[] on a const json needs the key to exist.
      out.push_back(j.at("step").get<std::string>() + (j.contains("product") ? " " + j["product"].get<std::string>() : ""));
    }
    return out;
  }

  // Declared first and so destroyed last, after the fixture has let go of the store and of the log
  // that writes into this directory.
  TempDir dir;
  Engine engine;
  std::shared_ptr<EventsLog> log;
  std::shared_ptr<TestStore> store;
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST(TestStoreConfigTest, ReadsProductsAndRefusesWhatItCannotUse) {
  const auto c = TestStoreConfig::FromJson(nlohmann::json::parse(R"({"initDelay": 0, "purchaseDelay": 2,
      "initFailure": "AppNotKnown", "products": {"gems": {"price": "$4.99", "outcome": "failDescription",
      "reason": "PaymentDeclined", "message": "card declined"}}})"));
  EXPECT_EQ(c.initDelay, 0);
  EXPECT_EQ(c.purchaseDelay, 2);
  EXPECT_EQ(c.initFailure, InitializationFailureReason::AppNotKnown);
  EXPECT_EQ(c.For("gems").price, "$4.99");
  EXPECT_EQ(c.For("gems").outcome, TestStoreConfig::Outcome::FailDescription);
  EXPECT_EQ(c.For("gems").reason, PurchaseFailureReason::PaymentDeclined);
  EXPECT_EQ(c.For("coins").outcome, TestStoreConfig::Outcome::Succeed);  // not listed
  EXPECT_FALSE(TestStoreConfig::FromJson(nlohmann::json::parse(R"({"initFailure": ""})")).initFailure);
  EXPECT_EQ(TestStoreConfig::FromJson(nlohmann::json::parse(R"({"owned": ["vip", "gems"]})")).owned,
            (std::vector<std::string>{"vip", "gems"}));

  // The keys "prize" and "purchaseDely" must stay misspelt: an unknown key has to be refused, or a
  // typing error would quietly leave the default in force.
  for (const char* bad : {R"({"initDelay": -1})", R"({"initFailure": "Nope"})", R"({"products": []})",
                          R"({"products": {"x": {"outcome": "maybe"}}})", R"({"products": {"x": {"prize": "1"}}})",
                          R"({"purchaseDely": 1})", R"({"owned": "vip"})", R"({"owned": [1]})", "[]"}) {
    EXPECT_THROW(TestStoreConfig::FromJson(nlohmann::json::parse(bad)), std::runtime_error) << bad;
  }
  TempDir dir;
  // An absent file gives the defaults, while a file that exists but does not parse is an error.
  EXPECT_EQ(TestStoreConfig::Load(dir / "absent.json").purchaseDelay, 1.0f);
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dir / "bad.json") << "{";
  EXPECT_THROW(TestStoreConfig::Load(dir / "bad.json"), std::runtime_error);
}

TEST_F(TestStoreTest, InitialisesAfterItsDelayOrFails) {
  Start(R"({"initDelay": 1})");
  Wait(0.5f);
  EXPECT_TRUE(listener->calls.empty());
  // Three more frames bring the time to 1.25 s, past the delay of 1; the two before stopped at
  // 0.5.
  Wait(0.75f);
  ASSERT_EQ(listener->calls, std::vector<std::string>{"initialized"});
  ASSERT_EQ(listener->controller.lock()->products().size(), 3u);
  // The settings name no products, so this is the default price.
  EXPECT_EQ(listener->controller.lock()->WithID("gems")->priceString, "$0.99");

  store->Initialize(listener, {{"coins"}});  // a second time
  Wait(kFrame);
  EXPECT_EQ(listener->calls.back(), "initializeFailed PurchasingUnavailable already initialised");
}

TEST_F(TestStoreTest, InitialisationFailureGivesItsReason) {
  Start(R"({"initDelay": 0, "initFailure": "NoProductsAvailable"})");
  Wait(kFrame);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"initializeFailed NoProductsAvailable test store"});
  EXPECT_EQ(Steps(), (std::vector<std::string>{"initialize", "initializeFailed"}));
}

TEST_F(TestStoreTest, EachOutcomeReachesOnlyItsOwnCallbackAndIsLogged) {
  Start(R"({"initDelay": 0, "purchaseDelay": 0.5, "products": {
      "gems": {"outcome": "failReason", "reason": "UserCancelled"},
      "vip": {"outcome": "failDescription", "reason": "PaymentDeclined", "message": "card declined"}}})");
  Wait(kFrame);
  // All three are requested in the same frame and fall due together; the results must still come
  // in the order of the requests.
  store->InitiatePurchase("coins");
  store->InitiatePurchase("gems");
  store->InitiatePurchase("vip");
  Wait(0.5f);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"initialized", "process coins", "failedWithReason gems UserCancelled",
                                                       "failedWithDescription vip PaymentDeclined card declined"}));
  EXPECT_EQ(listener->processed.at(0)->transactionID, "test-1");
  // The requests are logged as they are made, ahead of any result. "completed coins" comes before
  // the failure of gems because the listener's answer of Complete closes that purchase at once.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"initialize", "initialized", "purchase coins", "purchase gems",
                                               "purchase vip", "purchased coins", "completed coins",
                                               "purchaseFailed gems", "purchaseFailed vip"}));
}

TEST_F(TestStoreTest, PendingAnswerWaitsForConfirmationAndBlocksASecondPurchase) {
  Start(R"({"initDelay": 0, "purchaseDelay": 0})");
  Wait(kFrame);
  listener->answer = PurchaseProcessingResult::Pending;
  store->InitiatePurchase("coins");
  Wait(kFrame);
  ASSERT_EQ(listener->processed.size(), 1u);
  // Refused because the first purchase is still unconfirmed; it ends in a failure callback and
  // never reaches ProcessPurchase.
  store->InitiatePurchase("coins");
  Wait(kFrame);
  EXPECT_EQ(listener->calls.back(), "failedWithDescription coins ExistingPurchasePending ");

  store->ConfirmPendingPurchase(listener->processed[0]);
  store->ConfirmPendingPurchase(listener->processed[0]);  // nothing left to confirm
  listener->answer = PurchaseProcessingResult::Complete;
  store->InitiatePurchase("coins");
  Wait(kFrame);
  // The first and third purchases; the refused one adds nothing.
  EXPECT_EQ(listener->processed.size(), 2u);
  const auto steps = Steps();
  // Skips the four steps up to the first "purchased coins". The second confirmation shows up only
  // as "confirmIgnored".
  EXPECT_EQ(std::vector<std::string>(steps.begin() + 4, steps.end()),
            (std::vector<std::string>{"awaitingConfirmation coins", "purchase coins", "purchaseFailed coins",
                                      "completed coins", "confirmIgnored coins", "purchase coins", "purchased coins",
                                      "completed coins"}));
}

TEST_F(TestStoreTest, DeferredPaymentAndUnknownProducts) {
  Start(R"({"initDelay": 0, "purchaseDelay": 0, "products": {"vip": {"outcome": "pending"}}})");
  Wait(kFrame);
  store->InitiatePurchase("vip");
  store->InitiatePurchase("nothing");
  // Four frames with no purchase delay, so the silence about vip is not just a callback still on
  // its way.
  Wait(1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"initialized", "failedWithDescription nothing ProductUnavailable "}));
  EXPECT_EQ(Steps().back(), "purchaseDeferred vip");
}

TEST_F(TestStoreTest, RestoringReportsTheOwnedProductsThatAreNotConsumable) {
  // Only two of the four owned ids can come back: coins is consumable and "unlisted" is not among
  // the definitions. The order follows this list, vip before noads, though the definitions have
  // them the other way round.
  Start(R"({"initDelay": 0, "purchaseDelay": 0.5, "owned": ["coins", "vip", "unlisted", "noads"]})",
        {{"coins", ProductType::Consumable}, {"noads", ProductType::NonConsumable},
         {"vip", ProductType::Subscription}, {"gems", ProductType::NonConsumable}});
  std::vector<std::string> calls;
  const auto restore = [&] {
    // Both callbacks write to a local by reference and run during later Waits, so calls has to
    // outlive them.
    store->RestorePurchases([&](ProductPtr p) { calls.push_back(p->definition.id + " " + p->transactionID); },
                            [&](bool ok) { calls.push_back(ok ? "done" : "failed"); });
  };
  restore();  // before the store has initialised
  // This one frame also completes the initialisation, yet the restore asked for before it still
  // fails.
  Wait(0.25f);
  EXPECT_EQ(calls, std::vector<std::string>{"failed"});
  // Restoring takes the purchaseDelay of 0.5 s, which is two frames.
  restore();
  Wait(0.25f);
  EXPECT_EQ(calls.size(), 1u);  // half of the delay
  Wait(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"failed", "vip test-owned-vip", "noads test-owned-noads", "done"}));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"initialize", "restore", "restoreFailed", "initialized", "restore",
                                               "restored vip", "restored noads", "restoreFinished"}));
}

}  // namespace
}  // namespace hatchway::test
