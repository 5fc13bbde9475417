#pragma once
// An ad that covers the screen while it is shown (rewarded, interstitial, app-open). Objects
// belong to the advertising service; callbacks arrive on the main thread.
#include "platform/services/ad_callback.h"
#include "platform/services/ad_error.h"
#include "platform/services/ad_value.h"

namespace hatchway {

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  // Whether a show started now would put the ad on screen.
  virtual bool CanShowAd() const = 0;
  // Releases the ad; it is not used afterwards.
  virtual void Destroy() = 0;

  AdCallback<> onAdFullScreenContentOpened;
  AdCallback<> onAdFullScreenContentClosed;
  AdCallback<const AdError&> onAdFullScreenContentFailed;
  AdCallback<> onAdImpressionRecorded;
  AdCallback<const AdValue&> onAdPaid;
};

}  // namespace hatchway
