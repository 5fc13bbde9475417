#pragma once
// A full-screen ad shown when the player comes back to the app.
#include "platform/services/full_screen_ad.h"

namespace hatchway {

class AppOpenAd : public FullScreenAd {
 public:
  // Opened or failed follows; closed once the player dismisses it.
  virtual void Show() = 0;
};

}  // namespace hatchway
