#pragma once
// Keeps one app-open ad loaded and shows it when the game asks, unless the prevent counter
// swallows the call: the rewarded and interstitial managers raise it while their ad is on
// screen, so the player's return from one does not bring up an app-open ad.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/services/ad_error.h"
#include "platform/services/app_open_ad.h"

namespace hatchway {

class AppOpenAdManager {
 public:
  static inline std::optional<std::string> admobOpenAdId;
  static inline std::shared_ptr<AppOpenAd> ad;
  static inline bool isShowing = false;
  static inline bool isLoading = false;
  static inline Ref<Component> routineHost;
  // Coming Show calls to swallow; may become negative.
  static inline std::int32_t preventTimes = 0;
  static inline RoutineHandle retryTimeout;

  static constexpr float retryDelaySeconds = 60.0f;

  // Once: stores the component and the ad unit id and starts the first load.
  static void Init(Component* component, const std::string& adUnitId);
  // Shows the loaded ad; never starts a load.
  static void Show();

  // Back to the state at class initialisation (tests).
  static void Reset();

 private:
  static bool isAvaliable() { return ad != nullptr; }
  static void LoadAd();
  static void OnAdLoaded(std::shared_ptr<AppOpenAd> loaded, const std::optional<AdError>& error);
  static void OnAdDismissed();
  static void OnAdFailedToShow(const AdError& error);
  static void OnAdPresented();
};

}  // namespace hatchway
