// The four managers started together, on the scripted service and on the desktop test network.
#include "ads/ad_managers.h"

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ad_test.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/full_screen_cases.h"
#include "platform/services/test_ad_network.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

const AdUnitIds kIds{"rewarded-unit", "interstitial-unit", "banner-unit", "app-open-unit"};

class AdManagersTest : public AdTest {};

TEST_F(AdManagersTest, InitStartsRewardedInterstitialBannerAndAppOpenInThatOrder) {
  // Before Init this only records the wish for a banner; without it Init would start no banner and
  // the third request below would not come.
  BannerAdManager::Show(true);
  InitAdManagers(scheduler, kIds);
  // Comparing the whole list also shows that the app-open manager reports no Request, so its load
  // has to be checked on the service.
  EXPECT_EQ(analytics->calls, (std::vector<AnalyticsCall>{
                                  AnalyticsCall::Ad(AdAction::Request, AdType::RewardedVideo, kIds.rewarded),
                                  AnalyticsCall::Ad(AdAction::Request, AdType::Interstitial, kIds.interstitial),
                                  AnalyticsCall::Ad(AdAction::Request, AdType::Banner, kIds.banner),
                              }));
  ASSERT_EQ(ads->appOpen.Count(), 1u);
  EXPECT_EQ(ads->appOpen[0].adUnitId, kIds.appOpen);
}

// What the player shows with the test network: the first loads once the service has
// initialised, a banner when the game asks, and a rewarded show that ends FINISHED.
TEST(AdManagersOnTheTestNetworkTest, LoadShowAndRewardThroughTheFrameLoop) {
  // This test does not use AdTest, and the managers' state is static, so it does the resets itself
  // before and after.
  ResetAdManagers();
  CoroutineManager::Reset();
  TempDir dir;
  LogCapture log;
  auto events = std::make_shared<EventsLog>(dir / "events.jsonl", [] { return Time::unscaledTime; });
  TestAdNetworkConfig config;
  config.rewardTime = 2;
  config.closeTime = 3;
  auto net = std::make_shared<TestAdNetwork>(config, events);
  EngineOptions options;
  options.services.ads = net;
  Engine engine(std::move(options));
  auto* scheduler = SceneObject::Create("Main")->AddComponent<CoroutineManager>();
  auto wait = [&](float seconds) {
    // Four steps make a second: 4 s gives 16 frames, and a part below a quarter second is cut off,
    // so 2.1 s gives 8.
    for (int i = 0; i < static_cast<int>(seconds * 4); ++i) engine.Step(0.25f);
  };

  net->Initialize([&] { InitAdManagers(scheduler, kIds); });
  // The delays follow each other, as the managers start their loads only in the Initialize
  // callback.
  wait(config.initDelay + config.loadDelay);
  for (const char* line : {"RewardedAd OnAdLoaded", "InterstitialAd OnAdLoaded"})
    EXPECT_THAT(log.Texts(LogLevel::Info), ::testing::Contains(std::string(line)));
  EXPECT_NE(AppOpenAdManager::ad, nullptr);

  BannerAdManager::Show(true);
  std::vector<RewardedAdResult> results;
  RewardedAdManager::Play(FullScreenSteps<RewardedCase>::Into(results));
  // With closeTime 3 this is 16 frames, enough for the reward at 2 s, the close at 3 s and the
  // result, which comes a frame after the close.
  wait(config.closeTime + 1);
  EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::FINISHED});
  EXPECT_EQ(BannerAdManager::bannerAdWidth(), static_cast<float>(config.bannerWidth));
  // Opening the rewarded ad raised the counter once and a normal close leaves it there.
  EXPECT_EQ(AppOpenAdManager::preventTimes, 1);

  std::vector<std::string> steps;
  std::ifstream in(dir / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j.contains("format")) steps.push_back(j["step"].get<std::string>() + " " + j["format"].get<std::string>());
  }
  using ::testing::IsSupersetOf;
  // Order is not checked and further steps may occur, such as top-up loads during the wait.
  EXPECT_THAT(steps, IsSupersetOf({"load rewarded", "load interstitial", "load appOpen", "loaded rewarded",
                                   "loaded interstitial", "loaded appOpen", "bannerCreate banner",
                                   "bannerLoaded banner", "show rewarded", "reward rewarded", "closed rewarded",
                                   "destroy rewarded"}));
  ResetAdManagers();
  CoroutineManager::Reset();
}

}  // namespace
}  // namespace hatchway::test
