#pragma once
// The rewarded and interstitial managers side by side, for tests that run against both: what
// each is expected to do where they differ.
#include <functional>
#include <memory>
#include <vector>

#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_ad_manager.h"
#include "support/scripted_ad_service.h"

namespace hatchway::test {

struct RewardedCase {
  using Manager = RewardedAdManager;
  using Result = RewardedAdResult;
  using Ad = ScriptedRewardedAd;
  static constexpr const char* id = "rewarded-unit";
  static constexpr AdType type = AdType::RewardedVideo;
  static constexpr float retry = 60;
  static constexpr Result closedWithoutReward = Result::NOT_FINISHED;
  static constexpr bool topsUpAfterDroppingEmpty = true;
  static constexpr std::size_t errorLinesOfFailedLoad = 1;  // the removal step finds no ad
  // What a caller sees when a show closes and when one fails: log lines by level, this
  // manager's ad events, plain analytics events and the destroy of the ad, in order.
  static constexpr const char* closeOrder[] = {"ad Show", "info", "destroy", "ad Request"};
  static constexpr const char* failedShowOrder[] = {"warning", "destroy", "ad FailedShow", "event"};
  static auto& Loads(ScriptedAdService& s) { return s.rewarded; }
  static auto& List() { return Manager::rewardedAdList; }
  static auto& Current() { return Manager::rewardedAd; }
};

struct InterstitialCase {
  using Manager = InterstitialAdManager;
  using Result = InterstitialAdResult;
  using Ad = ScriptedInterstitialAd;
  static constexpr const char* id = "interstitial-unit";
  static constexpr AdType type = AdType::Interstitial;
  static constexpr float retry = 45;
  static constexpr Result closedWithoutReward = Result::FINISHED;
  static constexpr bool topsUpAfterDroppingEmpty = false;
  static constexpr std::size_t errorLinesOfFailedLoad = 0;
  static constexpr const char* closeOrder[] = {"info", "ad Show", "destroy", "ad Request"};
  static constexpr const char* failedShowOrder[] = {"warning", "ad FailedShow", "event", "destroy"};
  static auto& Loads(ScriptedAdService& s) { return s.interstitial; }
  static auto& List() { return Manager::interstitialAdList; }
  static auto& Current() { return Manager::interstitialAd; }
};

// Steps shared by the tests of both managers.
template <class C>
struct FullScreenSteps {
  using Result = typename C::Result;

  static void Init(Component* scheduler) { C::Manager::Init(scheduler, C::id); }
  // Init, then the first load completes with an ad.
  static std::shared_ptr<typename C::Ad> InitWithAd(ScriptedAdService& ads, Component* scheduler) {
    Init(scheduler);
    return C::Loads(ads).Succeed();
  }
  static typename C::Manager::Callback Into(std::vector<Result>& results) {
    return C::Manager::Callback::From([&results](Result r) { results.push_back(r); });
  }
  // Init, one ad loaded, and its show started.
  static std::shared_ptr<typename C::Ad> Showing(ScriptedAdService& ads, Component* scheduler,
                                                 typename C::Manager::Callback callback) {
    auto ad = InitWithAd(ads, scheduler);
    C::Manager::Play(std::move(callback));
    return ad;
  }
};

}  // namespace hatchway::test
