/*
 * Instantiates the shared full-screen manager for interstitials, matching the header's extern
 * template.
 */
#include "ads/interstitial_ad_manager.h"

#include "ads/full_screen_ad_manager_impl.h"

namespace hatchway {

template class FullScreenAdManager<InterstitialAdTraits>;

}  // namespace hatchway
