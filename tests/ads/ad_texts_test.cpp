// Every log text and analytics event id of the ad managers, exactly, each once, with a step that
// makes it. The behaviour tests count lines and events and leave the texts to this table.
#include <gmock/gmock.h>

#include <string>

#include "ads/ad_test.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/full_screen_cases.h"

namespace hatchway::test {
namespace {

// Scenarios are plain functions and cannot reach the fixture's protected members, so the test
// hands them what they need here.
struct Env {
  ScriptedAdService& ads;
  Component* scheduler;
};
using Scenario = void (*)(Env&);

// One set of scenarios serves both full-screen managers, with C supplying the manager, ad and load
// types. The members are static so that their addresses fit the Scenario function pointer.
template <class C>
struct FullScreen {
  using Steps = FullScreenSteps<C>;
  static typename C::Manager::Callback Ignore() {
    return C::Manager::Callback::From([](typename C::Result) {});
  }
  // Returns the ad after its show has opened, so that Close and EarnReward can carry on from
  // there.
  static std::shared_ptr<typename C::Ad> Opened(Env& e) {
    auto ad = Steps::Showing(e.ads, e.scheduler, Ignore());
    ad->Open();
    return ad;
  }
  static void Open(Env& e) { Opened(e); }
  static void Close(Env& e) { Opened(e)->Close(); }
  static void Loaded(Env& e) { Steps::InitWithAd(e.ads, e.scheduler); }
  // The first Init is silent about repetition; the second one makes the warning.
  static void InitTwice(Env& e) {
    Steps::Init(e.scheduler);
    Steps::Init(e.scheduler);
  }
  static void FailLoad(Env& e) {
    Steps::Init(e.scheduler);
    C::Loads(e.ads).Fail("no fill");
  }
  // With no error to quote, the manager's line ends in its own words, "failed to load", as the
  // EmptyLoad rows expect.
  static void EmptyLoad(Env& e) {
    Steps::Init(e.scheduler);
    C::Loads(e.ads).Complete(nullptr, std::nullopt);
  }
  // The show fails without ever having opened.
  static void FailShow(Env& e) { Steps::Showing(e.ads, e.scheduler, Ignore())->FailToShow("boom"); }
  // The service calls a copy of the handlers after the ad is gone.
  static void CloseReleasedAd(Env& e) {
    auto ad = Steps::InitWithAd(e.ads, e.scheduler);
    // The handlers have to be copied while the pointer is still set; after the reset below there
    // is no ad to read them from.
    auto closed = ad->onAdFullScreenContentClosed;
    // Both the manager's list and the local pointer let go of the ad, so the late close finds none
    // to remove.
    C::List().clear();
    ad.reset();
    closed.Invoke();
  }
  // Puts a null straight into the manager's list, so that Play comes across it and logs the error.
  static void PlayNullEntry(Env& e) {
    Steps::Init(e.scheduler);
    C::List().push_back(nullptr);
    C::Manager::Play(Ignore());
  }
};
using Rewarded = FullScreen<RewardedCase>;
using Interstitial = FullScreen<InterstitialCase>;

void EarnReward(Env& e) { Rewarded::Opened(e)->EarnReward(); }

// Init followed by Show creates the banner, which the scenarios below need before they can call
// e.ads.banner().
void BannerShown(Env& e) {
  BannerAdManager::Init(e.scheduler, "banner-unit");
  BannerAdManager::Show(true);
}
void BannerLoaded(Env& e) {
  BannerShown(e);
  e.ads.banner().Loaded();
}
void BannerFailLoad(Env& e) {
  BannerShown(e);
  e.ads.banner().FailLoad("no fill");
}
void BannerOpen(Env& e) {
  BannerShown(e);
  e.ads.banner().Open();
}
void BannerClose(Env& e) {
  BannerShown(e);
  e.ads.banner().Close();
}
void BannerInitTwice(Env& e) {
  BannerShown(e);
  BannerAdManager::Init(e.scheduler, "banner-unit");
}
// Relies on the fixture's reset: an Init left over from an earlier test would make this Show
// succeed without the error.
void BannerBeforeInit(Env&) { BannerAdManager::Show(true); }

void AppOpenInitTwice(Env& e) {
  AppOpenAdManager::Init(e.scheduler, "app-open-unit");
  AppOpenAdManager::Init(e.scheduler, "app-open-unit");
}
void AppOpenFailLoad(Env& e) {
  AppOpenAdManager::Init(e.scheduler, "app-open-unit");
  e.ads.appOpen.Fail("no fill");
}

// The first three values name a log level; AnalyticsEvent sends the check to the recorded
// analytics calls instead.
enum class Where { Info, Warning, Error, AnalyticsEvent };

struct TextCase {
  Where where;
  const char* text;
  Scenario scenario;
};

// GoogleTest finds this by overload and prints the expected text in a failure, rather than the
// bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

// Every row runs in a new fixture with the managers reset, so no row can pass on a line that
// another row caused.
class AdTextsTest : public AdTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(AdTextsTest, AppearsExactly) {
  const auto& c = GetParam();
  Env env{*ads, scheduler};
  c.scenario(env);
  if (c.where == Where::AnalyticsEvent) {
    // The scenario also records calls such as requests, so the event only has to be among them.
    EXPECT_THAT(analytics->calls, ::testing::Contains(AnalyticsCall::Event(c.text)));
    return;
  }
  const LogLevel level = c.where == Where::Info ? LogLevel::Info
                         : c.where == Where::Warning ? LogLevel::Warning
                                                     : LogLevel::Error;
  // Only lines of the expected level are searched, so the right text logged at another level
  // fails.
  EXPECT_THAT(log.Texts(level), ::testing::Contains(std::string(c.text)));
}

// A scenario may back several rows: Rewarded::FailLoad makes both a Warning and an Error, and
// FailShow makes a Warning and the AdFailedToLoad event. The app-open manager's event carries the
// type OfferWall.
INSTANTIATE_TEST_SUITE_P(
    Ads, AdTextsTest,
    ::testing::Values(
        TextCase{Where::Info, "RewardedAd OnAdLoaded", &Rewarded::Loaded},
        TextCase{Where::Info, "RewardedAd OnAdOpening", &Rewarded::Open},
        TextCase{Where::Info, "RewardedAd OnUserEarnedReward", &EarnReward},
        TextCase{Where::Info, "RewardedAd OnAdClosed", &Rewarded::Close},
        TextCase{Where::Warning, "RewardedAdManager不允许重复执行初始化", &Rewarded::InitTwice},
        TextCase{Where::Warning, "RewardedAd OnAdFailedToLoad: no fill", &Rewarded::FailLoad},
        TextCase{Where::Warning, "RewardedAd OnAdFailedToLoad: failed to load", &Rewarded::EmptyLoad},
        TextCase{Where::Warning, "RewardedAd OnAdFailedToShow: boom", &Rewarded::FailShow},
        TextCase{Where::Error, "跟踪RewardedAdManager.Play rewardedAd==null", &Rewarded::PlayNullEntry},
        TextCase{Where::Error, "跟踪RewardedAdManager.RemoveRewardedAd rewardedAd==null", &Rewarded::FailLoad},
        TextCase{Where::AnalyticsEvent, "AdFailedToLoad:RewardedVideo:admob", &Rewarded::FailShow},

        TextCase{Where::Info, "InterstitialAd OnAdLoaded", &Interstitial::Loaded},
        TextCase{Where::Info, "InterstitialAd OnAdOpening", &Interstitial::Open},
        TextCase{Where::Info, "InterstitialAd OnAdClosed", &Interstitial::Close},
        TextCase{Where::Warning, "InterstitialAdManager不允许重复执行初始化", &Interstitial::InitTwice},
        TextCase{Where::Warning, "InterstitialAd OnAdFailedToLoad: no fill", &Interstitial::FailLoad},
        TextCase{Where::Warning, "InterstitialAd OnAdFailedToLoad: failed to load", &Interstitial::EmptyLoad},
        TextCase{Where::Warning, "InterstitialAd OnAdFailedToShow: boom", &Interstitial::FailShow},
        TextCase{Where::Error, "跟踪InterstitialAdManager.Play interstitialAd==null", &Interstitial::PlayNullEntry},
        TextCase{Where::Error, "跟踪InterstitialAdManager.RemoveInterstitialAd interstitialAd==null",
                 &Interstitial::CloseReleasedAd},
        TextCase{Where::AnalyticsEvent, "AdFailedToLoad:Interstitial:admob", &Interstitial::FailShow},

        TextCase{Where::Info, "OnAdLoaded event received", &BannerLoaded},
        TextCase{Where::Warning, "OnAdFailedToLoad: no fill", &BannerFailLoad},
        TextCase{Where::Info, "OnAdOpened", &BannerOpen},
        TextCase{Where::Info, "OnAdClosed", &BannerClose},
        TextCase{Where::Warning, "BannerAdManager不允许重复执行初始化", &BannerInitTwice},
        TextCase{Where::Error, "BannerAdManager未执行初始化", &BannerBeforeInit},
        TextCase{Where::AnalyticsEvent, "AdFailedToLoad:Banner:admob", &BannerFailLoad},

        TextCase{Where::Warning, "AppOpenAdManager不允许重复执行初始化", &AppOpenInitTwice},
        TextCase{Where::AnalyticsEvent, "AdFailedToLoad:OfferWall:admob", &AppOpenFailLoad}));

}  // namespace
}  // namespace hatchway::test
