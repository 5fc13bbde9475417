#pragma once
// A banner ad at one edge of the screen. It belongs to the advertising service; callbacks arrive
// on the main thread.
#include "platform/services/ad_callback.h"
#include "platform/services/ad_error.h"
#include "platform/services/ad_position.h"
#include "platform/services/ad_request.h"

namespace hatchway {

class BannerView {
 public:
  virtual ~BannerView() = default;

  // Loaded or load-failed follows; a banner may load new ads on its own later.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void SetPosition(AdPosition position) = 0;
  virtual float GetWidthInPixels() const = 0;
  virtual float GetHeightInPixels() const = 0;
  // Removes the banner from the screen and releases it; no callback follows.
  virtual void Destroy() = 0;

  AdCallback<> onBannerAdLoaded;
  AdCallback<const AdError&> onBannerAdLoadFailed;
  // The player opened the banner's ad, and came back from it.
  AdCallback<> onAdFullScreenContentOpened;
  AdCallback<> onAdFullScreenContentClosed;
};

}  // namespace hatchway
