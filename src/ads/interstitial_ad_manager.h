/*
 * Fits the shared full-screen manager to interstitials: the traits settle its choices at compile
 * time, and the derived class gives the base's protected state public names.
 */
#pragma once
// Keeps interstitial ads loaded and plays one when the game asks. While one is on screen the
// app-open ad is held back.
#include "ads/full_screen_ad_manager.h"
#include "ads/interstitial_ad_result.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics.h"

namespace hatchway {

struct InterstitialAdTraits {
  using Ad = InterstitialAd;
  using Result = InterstitialAdResult;
  static constexpr const char* managerName = "InterstitialAdManager";
  static constexpr const char* adName = "InterstitialAd";
  static constexpr const char* adField = "interstitialAd";
  static constexpr AdType adType = AdType::Interstitial;
  static constexpr float delayForRetryDownload = 45.0f;
  // With isAdd false, Play's reload after dropping empty entries aims for one ad, not two.
  static constexpr bool topUpAfterDroppingEmpty = false;
  static constexpr bool removeAfterFailedLoad = false;
  // Without a reward, every close is answered FINISHED.
  static constexpr bool hasReward = false;
  static constexpr bool logsCloseBeforeShowEvent = true;
  static constexpr bool destroysFailedAdBeforeReporting = false;
  static void Load(AdService& s, const std::string& id, const AdRequest& r, AdLoadCallback<Ad> done) {
    s.LoadInterstitialAd(id, r, std::move(done));
  }
};

// Keeps including files from instantiating the members themselves; the matching definition is in
// the .cpp.
extern template class FullScreenAdManager<InterstitialAdTraits>;

class InterstitialAdManager : public FullScreenAdManager<InterstitialAdTraits> {
 public:
  // These are references to the base's statics, not copies, so a change through either name is
  // seen by both.
  static inline std::optional<std::string>& admobInterstitialAdId = adUnitId;
  static inline std::vector<std::shared_ptr<InterstitialAd>>& interstitialAdList = adList;
  static inline std::shared_ptr<InterstitialAd>& interstitialAd = currentAd;
};

}  // namespace hatchway
