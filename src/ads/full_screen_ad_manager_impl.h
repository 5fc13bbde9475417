/*
 * Runs a cycle of load and show callbacks. StartPrepare launches a routine that may request a
 * load; the completion either lists the ad and asks for another, or schedules a retry. Play moves
 * an ad from the list into currentAd, and that ad's closed or failed handler ends the show, starts
 * the refill and releases the result. The state is static, so each traits type has its own list,
 * callback and events.
 */
#pragma once
// Definitions of FullScreenAdManager, included by the .cpp of each manager, which instantiates it.
#include <stdexcept>

#include "ads/ad_analytics.h"
#include "ads/app_open_ad_manager.h"
#include "ads/full_screen_ad_manager.h"
#include "ads/init_once.h"
#include "ads/texts.h"
#include "platform/core/fail.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "services/coroutine_manager.h"

namespace hatchway {

template <class T>
void FullScreenAdManager<T>::Init(Component* component, const std::string& id) {
  if (InitOnce(T::managerName, adUnitId, routineHost, component, id)) StartPrepare(0, false);
}

// isAdd sets how full the list should be. From empty, Init asks for one ad (0 < 1, load); two
// seconds after it arrives the top-up asks for two (1 < 2, load); once that one is listed, 2 < 2
// fails and loading stops.
template <class T>
Routine FullScreenAdManager<T>::PrepareAd(float delay, bool isAdd) {
  if (delay > 0) co_await Seconds{delay};
  // Loads in flight are not counted: overlapping runs may fill the list beyond two.
  const std::size_t target = isAdd ? prepareAdNum : 1;
  // The size is read after the wait, so a retry that finds an ad already listed (1 < 1) loads
  // nothing.
  if (adList.size() < target) {
    MakeAd();
    SendAdEvent(AdAction::Request, T::adType, *adUnitId);
  }
}

// Each load starts through here, so the component given to Init has to stay alive for the refills
// to go on.
template <class T>
void FullScreenAdManager<T>::StartPrepare(float delay, bool isAdd) {
  auto* host = routineHost.get();
  if (!host) throw std::logic_error(std::string(T::managerName) + ": the scheduler component is gone");
  host->StartCoroutine(PrepareAd(delay, isAdd));
}

template <class T>
void FullScreenAdManager<T>::MakeAd() {
  T::Load(*Engine::Current().services.ads, *adUnitId, AdRequest{}, &OnAdLoaded);
}

template <class T>
void FullScreenAdManager<T>::OnAdLoaded(std::shared_ptr<Ad> ad, const std::optional<AdError>& error) {
  if (error || !ad) {
    // A completion without an ad is a failed load too: otherwise nothing would load again.
    Log::Warning(std::string(T::adName).append(ads_texts::kOnAdFailedToLoad) +
                 (error ? error->message : std::string(ads_texts::kFailedToLoad)));
    if constexpr (T::removeAfterFailedLoad) {
      if (error) RemoveAd(ad);
    }
    StartPrepare(delayForRetryDownload, false);
    return;
  }
  Log::Info(std::string(T::adName).append(ads_texts::kOnAdLoaded));
  // New ads go in front because Play searches from the back, which makes the oldest the first
  // candidate.
  adList.insert(adList.begin(), ad);
  SendAdEvent(AdAction::Loaded, T::adType, *adUnitId);
  StartPrepare(2, true);
  // Weak: the ad holds its handlers.
  std::weak_ptr<Ad> weak = ad;
  ad->onAdFullScreenContentOpened += &OnAdOpening;
  // lock() yields the ad while the list or, during its show, currentAd still owns it.
  ad->onAdFullScreenContentClosed += [weak] { OnAdClosed(weak.lock()); };
  ad->onAdFullScreenContentFailed += [weak](const AdError& e) { OnAdFailedToShow(weak.lock(), e); };
}

template <class T>
void FullScreenAdManager<T>::Play(Callback cb) {
  if (currentAd) {
    cb(Result::PLAYING);
    return;
  }
  // Cleared only when a new show can start: a Play during a show must not take the reward
  // earned in it.
  if constexpr (T::hasReward) isEarnedReward = false;
  const std::size_t n = adList.size();
  // Going backwards, an erase at i leaves the lower indexes still to be visited unchanged.
  for (std::size_t i = n; i-- > 0;) {
    auto ad = adList[i];
    if (HW_TRACE_NULL(ad, std::string(T::managerName) + ".Play", T::adField)) {
      adList.erase(adList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (ad->CanShowAd()) {
      // The show's state is complete before Show is called, so a handler that fires inside Show
      // already finds currentAd and the callback. The local ad keeps the object alive as it leaves
      // the list.
      RemoveAd(ad);
      currentAd = ad;
      callback = std::move(cb);
      if constexpr (T::hasReward) {
        ad->Show([](const Reward&) { OnUserEarnedReward(); });
      } else {
        ad->Show();
      }
      return;
    }
  }
  if (adList.size() < n) StartPrepare(0, T::topUpAfterDroppingEmpty);
  cb(Result::NOT_READY);
}

template <class T>
void FullScreenAdManager<T>::OnUserEarnedReward() {
  Log::Info(std::string(T::adName).append(ads_texts::kOnUserEarnedReward));
  SendAdEvent(AdAction::RewardReceived, T::adType, *adUnitId);
  isEarnedReward = true;
}

template <class T>
void FullScreenAdManager<T>::OnAdOpening() {
  Log::Info(std::string(T::adName).append(ads_texts::kOnAdOpening));
  ++AppOpenAdManager::preventTimes;
  onShowEvent.Invoke();
}

// Reads and clears the reward flag: earned gives FINISHED, not earned NOT_FINISHED. The test must
// stay if constexpr, because InterstitialAdResult has no NOT_FINISHED and the branch would not
// compile for it.
template <class T>
typename FullScreenAdManager<T>::Result FullScreenAdManager<T>::ClosedResult() {
  if constexpr (T::hasReward) {
    if (!isEarnedReward) return Result::NOT_FINISHED;
    isEarnedReward = false;
  }
  return Result::FINISHED;
}

template <class T>
void FullScreenAdManager<T>::OnAdClosed(const std::shared_ptr<Ad>& ad) {
  const auto logClosed = [] { Log::Info(std::string(T::adName).append(ads_texts::kOnAdClosed)); };
  if constexpr (T::logsCloseBeforeShowEvent) logClosed();
  SendAdEvent(AdAction::Show, T::adType, *adUnitId);
  if constexpr (!T::logsCloseBeforeShowEvent) logClosed();
  if (ad) ad->Destroy();
  RemoveAd(ad);
  StartPrepare(0, true);
  ExecuteCallback(ClosedResult());
  onCloseEvent.Invoke();  // the show still counts as in progress for these listeners
  currentAd = nullptr;
}

template <class T>
void FullScreenAdManager<T>::OnAdFailedToShow(const std::shared_ptr<Ad>& ad, const AdError& error) {
  Log::Warning(std::string(T::adName).append(ads_texts::kOnAdFailedToShow) + error.message);
  // Lowered even though no open was reported: the counter may go below zero.
  --AppOpenAdManager::preventTimes;
  const auto destroy = [&ad] {
    if (ad) ad->Destroy();
  };
  if constexpr (T::destroysFailedAdBeforeReporting) destroy();
  SendAdFailed(T::adType, *adUnitId);
  if constexpr (!T::destroysFailedAdBeforeReporting) destroy();
  RemoveAd(ad);
  StartPrepare(delayForRetryDownload, false);
  ExecuteCallback(Result::ERROR);
  currentAd = nullptr;
}

template <class T>
void FullScreenAdManager<T>::RemoveAd(const std::shared_ptr<Ad>& ad) {
  HW_FAIL_NULL(ad, std::string(T::managerName) + ".Remove" + T::adName, T::adField);
  RemoveFirst(adList, ad);
}

template <class T>
void FullScreenAdManager<T>::ExecuteCallback(Result result) {
  if (!callback) return;
  // Emptied before the call is queued, so one show delivers at most one result and a Play made
  // from the callback can store its own.
  auto cb = std::exchange(callback, nullptr);
  CoroutineManager::CallLater(Action::From([cb, result] { cb(result); }));
}

template <class T>
void FullScreenAdManager<T>::Reset() {
  adUnitId.reset();
  routineHost = nullptr;
  adList.clear();
  currentAd = nullptr;
  callback = nullptr;
  isEarnedReward = false;
  onShowEvent = Event{};
  onCloseEvent = Event{};
}

}  // namespace hatchway
