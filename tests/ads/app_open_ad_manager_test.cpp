/*
 * Checks when the app-open manager loads, shows and replaces its single ad. Init starts the first
 * load, the scripted service holds it until the test completes or fails it, and stepped frames
 * carry the retry delay forward. A dismissal or a failed show loads again at once, while a failed
 * load waits 60 seconds. The counter preventTimes is shared with the rewarded and interstitial
 * managers, which raise it when an ad opens and lower it when a show fails.
 */
#include "ads/app_open_ad_manager.h"

#include <vector>

#include "ads/ad_test.h"
#include "ads/full_screen_cases.h"

namespace hatchway::test {
namespace {

constexpr const char* kId = "app-open-unit";

class AppOpenAdManagerTest : public AdTest {
 protected:
  // Init must come first, since its load is the one that Succeed answers.
  std::shared_ptr<ScriptedAppOpenAd> InitWithAd() {
    AppOpenAdManager::Init(scheduler, kId);
    return ads->appOpen.Succeed();
  }
};

TEST_F(AppOpenAdManagerTest, ThePreventCounterSwallowsThatManyShows) {
  auto ad = InitWithAd();
  // Each swallowed Show takes one off, 2 to 1 to 0, and the third finds 0 and shows.
  AppOpenAdManager::preventTimes = 2;
  AppOpenAdManager::Show();
  AppOpenAdManager::Show();
  EXPECT_EQ(ad->shows, 0);
  EXPECT_EQ(AppOpenAdManager::preventTimes, 0);
  AppOpenAdManager::Show();
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(analytics->calls.back(), AnalyticsCall::Ad(AdAction::Show, AdType::OfferWall, kId));
}

// The counter runs 0, 1 on the rewarded open, 0 after the swallowed Show, -1 on the failed
// interstitial, and 0 again on the next interstitial open.
TEST_F(AppOpenAdManagerTest, RewardedAndInterstitialShowsMoveThePreventCounterBelowZeroToo) {
  auto appOpen = InitWithAd();
  std::vector<RewardedAdResult> rewarded;
  std::vector<InterstitialAdResult> interstitial;
  auto rewardedAd = FullScreenSteps<RewardedCase>::Showing(*ads, scheduler, FullScreenSteps<RewardedCase>::Into(rewarded));
  auto interstitialAd = FullScreenSteps<InterstitialCase>::Showing(*ads, scheduler, FullScreenSteps<InterstitialCase>::Into(interstitial));

  rewardedAd->Open();
  rewardedAd->Close();
  EXPECT_EQ(AppOpenAdManager::preventTimes, 1);
  AppOpenAdManager::Show();  // the player's return from the rewarded ad
  EXPECT_EQ(appOpen->shows, 0);

  // This ad never opened, so nothing was added for the failure to take back and the counter drops
  // from 0 to -1.
  interstitialAd->FailToShow("boom");
  EXPECT_EQ(AppOpenAdManager::preventTimes, -1);
  AppOpenAdManager::Show();  // a negative counter swallows nothing
  EXPECT_EQ(appOpen->shows, 1);
  EXPECT_EQ(AppOpenAdManager::preventTimes, -1);

  Wait(2);  // the interstitial manager's top-up load
  auto next = ads->interstitial.Succeed();
  InterstitialAdManager::Play(FullScreenSteps<InterstitialCase>::Into(interstitial));
  next->Open();
  EXPECT_EQ(AppOpenAdManager::preventTimes, 0);
}

TEST_F(AppOpenAdManagerTest, ShowNeverLoadsAndShowsNothingWithoutAnAdOrWhileOnScreen) {
  AppOpenAdManager::Init(scheduler, kId);
  ASSERT_EQ(ads->appOpen.Count(), 1u);
  EXPECT_EQ(ads->appOpen[0].adUnitId, kId);
  EXPECT_EQ(ads->appOpen[0].orientation, ScreenOrientation::Portrait);
  // This call is not remembered: when the ad arrives on the next line it is not shown.
  AppOpenAdManager::Show();  // the load is in flight
  auto ad = ads->appOpen.Succeed();
  EXPECT_EQ(ad->shows, 0);
  // Loaded is the only call, so neither the load request nor the early Show was reported.
  EXPECT_EQ(analytics->calls, std::vector<AnalyticsCall>{AnalyticsCall::Ad(AdAction::Loaded, AdType::OfferWall, kId)});

  AppOpenAdManager::Show();
  ad->Open();
  EXPECT_TRUE(AppOpenAdManager::isShowing);
  AppOpenAdManager::Show();
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(ads->appOpen.Count(), 1u);

  ad->Close();  // dismissed: the next load starts at once
  EXPECT_FALSE(AppOpenAdManager::isShowing);
  EXPECT_EQ(AppOpenAdManager::ad, nullptr);
  EXPECT_EQ(ads->appOpen.Count(), 2u);
}

TEST_F(AppOpenAdManagerTest, AFailedShowDropsTheAdAndLoadsAtOnce) {
  auto ad = InitWithAd();
  AppOpenAdManager::Show();
  ad->FailToShow("boom");
  EXPECT_EQ(AppOpenAdManager::ad, nullptr);
  EXPECT_EQ(ads->appOpen.Count(), 2u);
  EXPECT_FALSE(ad->destroyed) << "the manager only drops it";
}

TEST_F(AppOpenAdManagerTest, FailedLoadsAreRetriedEverySixtySeconds) {
  AppOpenAdManager::Init(scheduler, kId);
  for (std::size_t n = 1; n <= 3; ++n) {
    // The last completion has neither ad nor error: a failed load too, not a Loaded one.
    if (n < 3) {
      ads->appOpen.Fail("no fill");
    } else {
      ads->appOpen.Complete(nullptr, std::nullopt);
    }
    // A failed load is reported under the action FailedShow, the same one a failed show uses.
    EXPECT_EQ(analytics->CountAd(AdAction::FailedShow), n);
    // 59.75 s is 239 frames, one short of the retry; the 240th frame makes the load.
    Wait(60 - kFrame);
    EXPECT_EQ(ads->appOpen.Count(), n);
    Frames(1);
    EXPECT_EQ(ads->appOpen.Count(), n + 1);
  }
  EXPECT_EQ(analytics->CountAd(AdAction::Loaded), 0u);
  EXPECT_EQ(AppOpenAdManager::ad, nullptr);
}

// The first failure at 0 s sets a retry for 60 s; the second at 30 s moves it to 90 s. The checks
// fall at 60.25 s, past the old time, then at 89.75 s and 90 s.
TEST_F(AppOpenAdManagerTest, ANewFailureReplacesThePendingRetry) {
  auto ad = InitWithAd();
  AppOpenAdManager::Show();
  ad->FailToShow("boom");          // load 2
  ads->appOpen.Fail("no fill");    // retry due in 60 s
  Wait(30);
  // The manager has already dropped this ad, yet its close still reaches the manager and starts a
  // load.
  ad->Close();                     // a late dismissal of the same ad: load 3
  ASSERT_EQ(ads->appOpen.Count(), 3u);
  ads->appOpen.Fail("no fill");    // the retry is now due 60 s from here
  Wait(30 + kFrame);
  EXPECT_EQ(ads->appOpen.Count(), 3u);
  Wait(30 - 2 * kFrame);
  EXPECT_EQ(ads->appOpen.Count(), 3u);
  Frames(1);
  EXPECT_EQ(ads->appOpen.Count(), 4u);
}

}  // namespace
}  // namespace hatchway::test
