#pragma once
// What the rewarded and the interstitial managers share: a ready list topped up to two ads,
// oldest shown first, one show at a time, and the result handed to the game one frame after
// the service's callback. A traits struct states each point where the two differ:
//
//   Ad, Result                    the service's ad class and the game's result enumeration
//   managerName, adName, adField  texts of the log lines ("RewardedAdManager", "RewardedAd", "rewardedAd")
//   adType                        analytics ad type
//   delayForRetryDownload         seconds before a new load after a failed load or show
//   topUpAfterDroppingEmpty       isAdd of the load Play starts after dropping empty entries
//   removeAfterFailedLoad         a failed load also passes its ad to the removal step
//   hasReward                     shows take a reward handler; a close without reward is NOT_FINISHED
//   logsCloseBeforeShowEvent      a close writes its log line before (else after) the Show ad event
//   destroysFailedAdBeforeReporting  a failed show destroys the ad before (else after) its analytics
//   Load(service, id, request, completion)
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/delegate.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/services/ad_error.h"

namespace hatchway {

template <class Traits>
class FullScreenAdManager {
 public:
  using Ad = typename Traits::Ad;
  using Result = typename Traits::Result;
  using Callback = Delegate<void(Result)>;

  static constexpr int prepareAdNum = 2;
  static constexpr float delayForRetryDownload = Traits::delayForRetryDownload;

  // Once: stores the scheduler component and the ad unit id, and starts the first load.
  static void Init(Component* component, const std::string& adUnitId);
  // Shows the oldest showable ready ad, or answers NOT_READY or PLAYING at once. callback is
  // not null.
  static void Play(Callback callback);

  static inline Ref<Component> routineHost;
  static inline Callback callback;
  static inline Event onShowEvent;
  static inline Event onCloseEvent;

  // Back to the state at class initialisation (tests).
  static void Reset();

 protected:
  static inline std::optional<std::string> adUnitId;
  static inline std::vector<std::shared_ptr<Ad>> adList;  // newest at 0
  static inline std::shared_ptr<Ad> currentAd;            // the show in progress
  static inline bool isEarnedReward = false;              // used when Traits::hasReward

 private:
  static Routine PrepareAd(float delay, bool isAdd);
  static void StartPrepare(float delay, bool isAdd);
  static void MakeAd();
  static void RemoveAd(const std::shared_ptr<Ad>& ad);
  static void ExecuteCallback(Result result);
  static void OnAdLoaded(std::shared_ptr<Ad> ad, const std::optional<AdError>& error);
  static void OnAdOpening();
  static void OnAdClosed(const std::shared_ptr<Ad>& ad);
  static void OnAdFailedToShow(const std::shared_ptr<Ad>& ad, const AdError& error);
  static void OnUserEarnedReward();
  static Result ClosedResult();
};

}  // namespace hatchway
