#pragma once
// The outcome of InterstitialAdManager::Play, as the game receives it.
#include <cstdint>

namespace hatchway {

enum class InterstitialAdResult : std::int32_t {
  NOT_READY = 0,  // nothing to show; answered at once
  PLAYING = 1,    // a show is in progress; answered at once
  ERROR = 2,      // the ad failed to show
  FINISHED = 3,   // closed, however early
};

}  // namespace hatchway
