/*
 * Creates, moves and closes a single banner, and passes its loading and full-screen events on to
 * the log, analytics and game listeners. Show needs the unit id from Init to create the banner;
 * once bannerAd is set, it only moves it, until Close drops it.
 */
#include "ads/banner_ad_manager.h"

#include "ads/ad_analytics.h"
#include "ads/init_once.h"
#include "ads/texts.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/ad_service.h"

namespace hatchway {

void BannerAdManager::Init(Component* component, const std::string& id) {
  // A Show that came earlier: the banner comes up at the bottom, whatever it asked for.
  if (InitOnce("BannerAdManager", admobBannerAdId, routineHost, component, id) && isShow) Show(true);
}

void BannerAdManager::Show(bool bottom) {
  // Both flags are set before the checks below, so a call made before Init leaves isShow for Init
  // to find.
  isShow = true;
  const bool previous = isBottom;
  isBottom = bottom;
  if (bannerAd) {
    // A banner at the bottom moves on Show(false); a second Show(false) finds the position
    // unchanged and does nothing.
    if (bottom != previous) bannerAd->SetPosition(bottom ? AdPosition::Bottom : AdPosition::Top);
    return;
  }
  if (!admobBannerAdId) {
    Log::Error(ads_texts::kBannerNotInitialised);
    return;
  }
  auto& ads = *Engine::Current().services.ads;
  const AdSize size = ads.GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  bannerAd = ads.CreateBannerView(*admobBannerAdId, size, bottom ? AdPosition::Bottom : AdPosition::Top);
  // Weak: the banner holds its handlers. The size is read from the banner that loaded.
  std::weak_ptr<BannerView> weak = bannerAd;
  // The handlers are attached before LoadAd so that no completion can be missed.
  bannerAd->onBannerAdLoaded += [weak] {
    if (auto banner = weak.lock()) OnAdLoaded(*banner);
  };
  bannerAd->onBannerAdLoadFailed += &OnAdFailedToLoad;
  bannerAd->onAdFullScreenContentOpened += &OnAdOpened;
  bannerAd->onAdFullScreenContentClosed += &OnAdClosed;
  const AdRequest request;
  SendAdEvent(AdAction::Request, AdType::Banner, *admobBannerAdId);
  bannerAd->LoadAd(request);
}

void BannerAdManager::Close() {
  // Cleared even without a banner, which cancels a Show still waiting for Init. No close event is
  // raised here; that one belongs to the full-screen content.
  isShow = false;
  if (!bannerAd) return;
  bannerAd->Destroy();
  bannerAd = nullptr;
}

void BannerAdManager::OnAdLoaded(const BannerView& banner) {
  Log::Info(ads_texts::kBannerLoaded);
  // The size is stored before onShowEvent so that listeners can read it.
  _bannerAdWidth = banner.GetWidthInPixels();
  _bannerAdHeight = banner.GetHeightInPixels();
  SendAdEvent(AdAction::Loaded, AdType::Banner, *admobBannerAdId);
  // A banner has no separate show step, so each load is reported as both loaded and shown.
  SendAdEvent(AdAction::Show, AdType::Banner, *admobBannerAdId);
  onShowEvent.Invoke();
}

void BannerAdManager::OnAdFailedToLoad(const AdError& error) {
  Log::Warning(std::string(ads_texts::kBannerFailedToLoad) + error.message);
  SendAdFailed(AdType::Banner, *admobBannerAdId);
}

void BannerAdManager::OnAdOpened() {
  Log::Info(ads_texts::kBannerOpened);
  SendAdEvent(AdAction::Clicked, AdType::Banner, *admobBannerAdId);
}

void BannerAdManager::OnAdClosed() {
  Log::Info(ads_texts::kBannerClosed);
  onCloseEvent.Invoke();
}

void BannerAdManager::Reset() {
  admobBannerAdId.reset();
  bannerAd = nullptr;
  routineHost = nullptr;
  onShowEvent = Event{};
  onCloseEvent = Event{};
  _bannerAdWidth = _bannerAdHeight = 0;
  isShow = false;
  isBottom = false;
}

}  // namespace hatchway
