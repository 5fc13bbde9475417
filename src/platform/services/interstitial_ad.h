#pragma once
// A full-screen ad without a reward.
#include "platform/services/full_screen_ad.h"

namespace hatchway {

class InterstitialAd : public FullScreenAd {
 public:
  // Opened or failed follows; closed once the player dismisses it.
  virtual void Show() = 0;
};

}  // namespace hatchway
