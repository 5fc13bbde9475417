/*
 * Starts and resets the ad managers as one group. InitAdManagers hands each manager the same
 * scheduler and its own unit id.
 */
#include "ads/ad_managers.h"

#include "ads/ad_count_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_ad_manager.h"

namespace hatchway {

void InitAdManagers(Component* scheduler, const AdUnitIds& ids) {
  RewardedAdManager::Init(scheduler, ids.rewarded);
  InterstitialAdManager::Init(scheduler, ids.interstitial);
  BannerAdManager::Init(scheduler, ids.banner);
  AppOpenAdManager::Init(scheduler, ids.appOpen);
}

// The counters are reset here too, although InitAdManagers does not load them; scripts do that
// through ADCountManager.Init.
void ResetAdManagers() {
  RewardedAdManager::Reset();
  InterstitialAdManager::Reset();
  BannerAdManager::Reset();
  AppOpenAdManager::Reset();
  ADCountManager::Reset();
}

}  // namespace hatchway
