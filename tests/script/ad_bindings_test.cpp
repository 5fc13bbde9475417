// The ad managers as Lua code drives them, on the scripted ad service: the interstitial's result,
// the app-open ad on the player's return with the prevent counter, the banner's close, the event
// objects and the counters.
#include <gtest/gtest.h>

#include "ads/ad_count_manager.h"
#include "ads/ad_managers.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_ad_manager.h"
#include "platform/core/log.h"
#include "platform/storage/prefs.h"
#include "services/coroutine_manager.h"
#include "support/recording_analytics.h"
#include "support/recording_attribution.h"
#include "support/scripted_ad_service.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

// The game's own pause handler: back in front, it offers the app-open ad.
constexpr const char* kModule = R"(MainManager = {}
function MainManager.Init()
  CoroutineManager.AddApplicationPauseHandler(function(paused)
    if not paused then AppOpenAdManager.Show() end
  end)
end
)";

// The managers keep static state that outlives a test, so they are reset on both sides of each
// one. The scripted services go into the engine before host.Start, so the script meets them from
// its first call.
class AdBindingsTest : public ::testing::Test {
 protected:
  AdBindingsTest() {
    ResetAdManagers();
    auto& services = host.res.engine().services;
    services.ads = ads;
    services.analytics = std::make_shared<test::RecordingAnalytics>();
    services.attribution = attribution;
    host.Start(kModule);
  }
  // The body runs before the members are destroyed, so the managers are reset while the host still
  // exists.
  ~AdBindingsTest() override { ResetAdManagers(); }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  void SetInBackground(bool background) { host.res.engine().SetInBackground(background); }
  Component* scheduler() { return CoroutineManager::instance.get(); }

  std::shared_ptr<test::ScriptedAdService> ads = std::make_shared<test::ScriptedAdService>();
  std::shared_ptr<test::RecordingAttribution> attribution = std::make_shared<test::RecordingAttribution>();
  test::ScriptHost host{{.prefs = true}};
  LogCapture log;
};

TEST_F(AdBindingsTest, AnInterstitialHandsItsResultToLuaAndHoldsBackTheAppOpenAdOnReturn) {
  InterstitialAdManager::Init(scheduler(), "inter");
  AppOpenAdManager::Init(scheduler(), "open");
  auto interstitial = ads->interstitial.Succeed();
  auto appOpen = ads->appOpen.Succeed();
  // The second Play is answered with 1 at once, before the ad has even opened, while the first
  // caller waits for the close. That is why the later call's result stands first in the list.
  ASSERT_EQ(host.Run(R"(
    results = {}
    shown = 0
    InterstitialAdManager.onShowEvent:AddListener(function() shown = shown + 1 end)
    ready = InterstitialAdManager.readyCount
    InterstitialAdManager.Play(function(r) results[#results + 1] = r end)
    InterstitialAdManager.Play(function(r) results[#results + 1] = r end)  -- during the show
  )"), "");
  EXPECT_EQ(Eval("ready"), "1");
  EXPECT_EQ(Eval("table.concat(results, ',')"), "1");  // PLAYING, at once
  // On a phone the full-screen ad sends the app to the background and back.
  interstitial->Open();
  SetInBackground(true);
  EXPECT_EQ(Eval("shown"), "1");
  EXPECT_EQ(Eval("AppOpenAdManager.preventTimes"), "1");
  interstitial->Close();
  SetInBackground(false);  // the game's handler asks for the app-open ad: held back once
  EXPECT_EQ(appOpen->shows, 0);
  // The held-back Show used up the counter, 1 down to 0, so the next return is free to show the
  // ad.
  EXPECT_EQ(Eval("AppOpenAdManager.preventTimes"), "0");
  host.res.Step();
  EXPECT_EQ(Eval("table.concat(results, ',')"), "1,3");  // FINISHED, a frame after the close
  EXPECT_EQ(Eval("InterstitialAdResult.FINISHED"), "3");

  // The player leaves and comes back: now the app-open ad shows.
  SetInBackground(true);
  SetInBackground(false);
  EXPECT_EQ(appOpen->shows, 1);
  ASSERT_EQ(host.Run("AppOpenAdManager.preventTimes = 2"), "");
  EXPECT_EQ(AppOpenAdManager::preventTimes, 2);
  EXPECT_NE(host.Run("AppOpenAdManager.preventTimes = 'many'").find("integer expected"), std::string::npos);
  // Too wide for the counter: refused, not cut to fit.
  EXPECT_NE(host.Run("AppOpenAdManager.preventTimes = 1 << 40").find("integer from -2147483648 to 2147483647"),
            std::string::npos);
  // Both refused assignments left the earlier 2 in place. Cut to its low 32 bits, 1 << 40 would
  // have become 0.
  EXPECT_EQ(AppOpenAdManager::preventTimes, 2);
}

TEST_F(AdBindingsTest, TheEventObjectsAreTheManagersOwn) {
  // Each manager gets the same function three times, twice by AddListener and once by
  // AddCloseListener, which feeds the same event. One RemoveListener takes away one entry, so 3 -
  // 1 = 2 remain. An event that dropped duplicates, or a removal that took every match, would
  // leave a different count.
  ASSERT_EQ(host.Run(R"(
    function onClose() closes = (closes or 0) + 1 end
    for _, m in ipairs({RewardedAdManager, InterstitialAdManager, BannerAdManager}) do
      m.onCloseEvent:AddListener(onClose)
      m.onCloseEvent:AddListener(onClose)
      m.AddCloseListener(onClose)
      m.onCloseEvent:RemoveListener(onClose)
    end
    counts = InterstitialAdManager.onCloseEvent.listenerCount .. "," .. InterstitialAdManager.onShowEvent.listenerCount
  )"), "");
  EXPECT_EQ(Eval("counts"), "2,0");
  EXPECT_EQ(BannerAdManager::onCloseEvent.Count(), 2u);
  // Raised from C++, the banner's event calls its two remaining entries, so closes goes from nil
  // to 1 to 2. The other managers' events hold the same function but stay silent.
  BannerAdManager::onCloseEvent.Invoke();
  EXPECT_EQ(Eval("closes"), "2");
  ASSERT_EQ(host.Run("RewardedAdManager.onCloseEvent:RemoveAllListeners()"), "");
  EXPECT_TRUE(RewardedAdManager::onCloseEvent.Empty());
  EXPECT_EQ(InterstitialAdManager::onCloseEvent.Count(), 2u);
  EXPECT_NE(host.Run("BannerAdManager.onShowEvent:AddListener(nil)").find("bad argument"), std::string::npos);
  EXPECT_NE(host.Run("BannerAdManager.onShowEvent = nil").find("onShowEvent"), std::string::npos);
}

TEST_F(AdBindingsTest, ABannerClosedFromLuaIsDestroyedAndTheNextShowMakesANewOne) {
  BannerAdManager::Init(scheduler(), "banner");
  ASSERT_EQ(host.Run("BannerAdManager.Show(true)"), "");
  ASSERT_EQ(ads->banners.size(), 1u);
  ads->banner().Loaded();
  EXPECT_EQ(Eval("BannerAdManager.isShow"), "true");
  // The height is a float, and Lua writes a whole float with its fraction: 168.0, not 168.
  EXPECT_EQ(Eval("BannerAdManager.bannerAdHeight"), "168.0");
  // The second Close has no banner left to close and must pass without a script error.
  ASSERT_EQ(host.Run("BannerAdManager.Close(); BannerAdManager.Close()"), "");
  EXPECT_TRUE(ads->banners[0]->destroyed);
  EXPECT_EQ(Eval("BannerAdManager.isShow"), "false");
  EXPECT_EQ(Eval("BannerAdManager.bannerAdHeight"), "168.0");  // the last one's, kept
  ASSERT_EQ(host.Run("BannerAdManager.Show(false)"), "");
  // The service's list keeps the destroyed banner at index 0, so the new one is at index 1 with a
  // load count of its own.
  ASSERT_EQ(ads->banners.size(), 2u);
  EXPECT_EQ(ads->banners[1]->loads, 1);
  // The flag has no default: leaving it out is an error and does not count as false.
  EXPECT_NE(host.Run("BannerAdManager.Show()").find("bad argument #1 (boolean expected"), std::string::npos);
}

TEST_F(AdBindingsTest, TheCountersAreSetFromLuaAndCountedOnFromThere) {
  // The order matters: the reward and interstitial counters are set before addAdCount and enter
  // its sum, while the banner and app-open ones are set after it and cannot change what it
  // reported.
  ASSERT_EQ(host.Run(R"(
    ADCountManager.Init()
    first = ADCountManager.countAdReward
    ADCountManager.countAdReward = 12
    ADCountManager.countAdInterstitial = 1
    ADCountManager.addAdCount(ADCountManager.AdType.reward)
    ADCountManager.countAdBanner = -1
    ADCountManager.countAdOpen = 5
  )"), "");
  EXPECT_EQ(Eval("first"), "0");
  EXPECT_EQ(Eval("ADCountManager.countAdReward"), "13");
  EXPECT_EQ(attribution->events, (std::vector<std::string>{"AD10"}));  // 13 + 1 = 14
  // addAdCount went on from the script's 12 and stored the new value, 13, under the counter's key.
  EXPECT_EQ(host.res.engine().prefs().GetInt("COUNT_AD_REWARD"), 13);
  EXPECT_EQ(ADCountManager::countAdBanner, -1);
  EXPECT_EQ(ADCountManager::countAdOpen, 5);
  EXPECT_FALSE(host.res.engine().prefs().HasKey("COUNT_AD_OPEN"));  // set, not counted: stored at the next count
  // Lua hands a property assignment on as table, key and value, so the bad value is argument 3.
  EXPECT_NE(host.Run("ADCountManager.countAdOpen = '6'").find("bad argument #3 (integer expected"), std::string::npos);
  EXPECT_NE(host.Run("ADCountManager.addAdCount('reward')").find("ADCountManager.AdType"), std::string::npos);
}

}  // namespace
}  // namespace hatchway
