#pragma once
// What game code sees of the ad managers: Play with its result callback, the show and close
// events, the banner and the app-open ad, and the ad counters.
#include "ads/interstitial_ad_result.h"
#include "ads/rewarded_ad_result.h"
#include "platform/script/script_value.h"

namespace hatchway {

class ScriptDomain;

void WrapAds(ScriptDomain& domain);

}  // namespace hatchway
