/*
 * Runs a cycle of load, show and reload around a single app-open ad. Init starts the first load,
 * OnAdLoaded either keeps the ad or schedules a retry, and the end of a show drops the ad and
 * loads the next.
 */
#include "ads/app_open_ad_manager.h"

#include "ads/ad_analytics.h"
#include "ads/init_once.h"
#include "platform/engine/engine.h"
#include "platform/services/ad_service.h"
#include "services/coroutine_manager.h"

namespace hatchway {

void AppOpenAdManager::Init(Component* component, const std::string& id) {
  if (InitOnce("AppOpenAdManager", admobOpenAdId, routineHost, component, id)) LoadAd();
}

void AppOpenAdManager::LoadAd() {
  // The ad stays set while it is on screen, so no second one is loaded until the show has ended.
  if (isLoading || isAvaliable()) return;
  isLoading = true;
  Engine::Current().services.ads->LoadAppOpenAd(*admobOpenAdId, ScreenOrientation::Portrait, AdRequest{},
                                                &OnAdLoaded);
}

void AppOpenAdManager::OnAdLoaded(std::shared_ptr<AppOpenAd> loaded, const std::optional<AdError>& error) {
  isLoading = false;
  // A completion without an ad is a failed load, not a Loaded one that would stop all loading.
  if (error || !loaded) {
    SendAdFailed(AdType::OfferWall, *admobOpenAdId);
    // The old timer is cleared first so that at most one retry is pending.
    CoroutineManager::ClearTimeout(retryTimeout);
    retryTimeout = CoroutineManager::SetTimeout(retryDelaySeconds, Action(&LoadAd));
    return;
  }
  SendAdEvent(AdAction::Loaded, AdType::OfferWall, *admobOpenAdId);
  ad = std::move(loaded);
}

void AppOpenAdManager::Show() {
  // With preventTimes at 1, the first call lowers it to 0 and shows nothing, and the second goes
  // on to show. Zero and negative values let the call through.
  if (preventTimes > 0) {
    --preventTimes;
    return;
  }
  if (!isAvaliable() || isShowing) return;
  // Impression and paid need nothing here, so only these three are subscribed.
  ad->onAdFullScreenContentClosed += &OnAdDismissed;
  ad->onAdFullScreenContentFailed += &OnAdFailedToShow;
  ad->onAdFullScreenContentOpened += &OnAdPresented;
  ad->Show();
  SendAdEvent(AdAction::Show, AdType::OfferWall, *admobOpenAdId);
}

void AppOpenAdManager::OnAdDismissed() {
  // The ad must be dropped before LoadAd, which returns at once while one is held.
  ad = nullptr;
  isShowing = false;
  LoadAd();
}

void AppOpenAdManager::OnAdFailedToShow(const AdError&) {
  ad = nullptr;
  LoadAd();
}

void AppOpenAdManager::OnAdPresented() { isShowing = true; }

void AppOpenAdManager::Reset() {
  admobOpenAdId.reset();
  ad = nullptr;
  isShowing = false;
  isLoading = false;
  routineHost = nullptr;
  preventTimes = 0;
  retryTimeout = nullptr;
}

}  // namespace hatchway
