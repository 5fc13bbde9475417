#pragma once
// Settings of the build: the ad unit ids the ad network issued for this app. Set them with
// -DHATCHWAY_AD_UNIT_REWARDED=... and so on; the defaults are the test ad network's units.

#ifndef HATCHWAY_AD_UNIT_REWARDED
#define HATCHWAY_AD_UNIT_REWARDED "test-unit/rewarded"
#endif
#ifndef HATCHWAY_AD_UNIT_INTERSTITIAL
#define HATCHWAY_AD_UNIT_INTERSTITIAL "test-unit/interstitial"
#endif
#ifndef HATCHWAY_AD_UNIT_BANNER
#define HATCHWAY_AD_UNIT_BANNER "test-unit/banner"
#endif
#ifndef HATCHWAY_AD_UNIT_APP_OPEN
#define HATCHWAY_AD_UNIT_APP_OPEN "test-unit/app-open"
#endif

namespace hatchway {

struct MainDefine {
  static constexpr const char* admobRewardedAdId = HATCHWAY_AD_UNIT_REWARDED;
  static constexpr const char* admobInterstitialAdId = HATCHWAY_AD_UNIT_INTERSTITIAL;
  static constexpr const char* admobBannerAdId = HATCHWAY_AD_UNIT_BANNER;
  static constexpr const char* admobAppOpenAdId = HATCHWAY_AD_UNIT_APP_OPEN;
};

}  // namespace hatchway
