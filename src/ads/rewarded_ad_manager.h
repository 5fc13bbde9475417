#pragma once
// Keeps rewarded ads loaded and plays one when the game asks, telling it whether the player
// earned the reward. While one is on screen the app-open ad is held back.
#include "ads/full_screen_ad_manager.h"
#include "ads/rewarded_ad_result.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics.h"

namespace hatchway {

struct RewardedAdTraits {
  using Ad = RewardedAd;
  using Result = RewardedAdResult;
  static constexpr const char* managerName = "RewardedAdManager";
  static constexpr const char* adName = "RewardedAd";
  static constexpr const char* adField = "rewardedAd";
  static constexpr AdType adType = AdType::RewardedVideo;
  static constexpr float delayForRetryDownload = 60.0f;
  static constexpr bool topUpAfterDroppingEmpty = true;
  static constexpr bool removeAfterFailedLoad = true;
  static constexpr bool hasReward = true;
  static constexpr bool logsCloseBeforeShowEvent = false;
  static constexpr bool destroysFailedAdBeforeReporting = true;
  static void Load(AdService& s, const std::string& id, const AdRequest& r, AdLoadCallback<Ad> done) {
    s.LoadRewardedAd(id, r, std::move(done));
  }
};

extern template class FullScreenAdManager<RewardedAdTraits>;

class RewardedAdManager : public FullScreenAdManager<RewardedAdTraits> {
 public:
  static inline std::optional<std::string>& admobRewardedAdId = adUnitId;
  static inline std::vector<std::shared_ptr<RewardedAd>>& rewardedAdList = adList;
  static inline std::shared_ptr<RewardedAd>& rewardedAd = currentAd;
  static inline bool& isEarnedReward = FullScreenAdManager::isEarnedReward;

  static bool isPlaying() { return rewardedAd != nullptr; }
};

}  // namespace hatchway
