/*
 * Instantiates the shared full-screen manager for rewarded ads, matching the header's extern
 * template.
 */
#include "ads/rewarded_ad_manager.h"

#include "ads/full_screen_ad_manager_impl.h"

namespace hatchway {

template class FullScreenAdManager<RewardedAdTraits>;

}  // namespace hatchway
