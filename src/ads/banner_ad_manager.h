#pragma once
// One banner ad at the top or the bottom of the screen, shown, moved and closed by the game. A
// Show before Init is remembered and carried out by Init, at the bottom.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/services/banner_view.h"

namespace hatchway {

class BannerAdManager {
 public:
  static inline std::optional<std::string> admobBannerAdId;
  static inline std::shared_ptr<BannerView> bannerAd;
  static inline Ref<Component> routineHost;
  static inline Event onShowEvent;   // each time the banner has loaded an ad
  static inline Event onCloseEvent;  // the player came back from the banner's full-screen ad
  static inline float _bannerAdWidth = 0;
  static inline float _bannerAdHeight = 0;
  static inline bool isShow = false;
  static inline bool isBottom = false;

  static void Init(Component* component, const std::string& adUnitId);
  // Creates the banner at the bottom (true) or the top, or moves the one that exists.
  static void Show(bool isBottom);
  static void Close();

  // Pixels; 0 until the first ad has loaded, the last values after Close.
  static float bannerAdWidth() { return _bannerAdWidth; }
  static float bannerAdHeight() { return _bannerAdHeight; }

  // Back to the state at class initialisation (tests).
  static void Reset();

 private:
  static void OnAdLoaded(const BannerView& banner);
  static void OnAdFailedToLoad(const AdError& error);
  static void OnAdOpened();
  static void OnAdClosed();
};

}  // namespace hatchway
