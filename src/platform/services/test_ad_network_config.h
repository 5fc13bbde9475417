#pragma once
// How the desktop test ad network behaves, read from a small JSON file so that a developer can
// walk every path of the ad managers. Keys (all optional; times in seconds):
//
//   "initDelay"            0.5    until Initialize completes
//   "loadDelay"            1.0    until a load (full-screen or banner) completes
//   "failEveryNthLoad"     0      every Nth load of any kind fails ("no fill"); 0: none fail
//   "failEveryNthShow"     0      every Nth show of a full-screen ad fails to show; 0: none fail
//   "rewardTime"           3.0    after the open, the reward of a rewarded ad is granted
//   "closeTime"            5.0    after the open, the ad (or a banner's ad, or the consent form) closes;
//                                 with rewardTime beyond it, rewarded ads close without a reward
//   "bannerWidth"          1080   banner width in pixels for the full screen width
//   "bannerHeight"         168    banner height in pixels
//   "bannerRefreshTime"    0      a shown banner loads a new ad this long after each load; 0: never
//   "bannerClickTime"      0      this long after each banner load the player opens its ad; 0: never
//   "consentStatus"        "notRequired"  or "unknown", "required", "obtained"
//   "consentFormAvailable" false
//
//   {"loadDelay": 0.2, "failEveryNthLoad": 3, "rewardTime": 6, "closeTime": 4}
#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/consent_status.h"

namespace hatchway {

struct TestAdNetworkConfig {
  float initDelay = 0.5f;
  float loadDelay = 1.0f;
  int failEveryNthLoad = 0;
  int failEveryNthShow = 0;
  float rewardTime = 3.0f;
  float closeTime = 5.0f;
  int bannerWidth = 1080;
  int bannerHeight = 168;
  float bannerRefreshTime = 0;
  float bannerClickTime = 0;
  ConsentStatus consentStatus = ConsentStatus::NotRequired;
  bool consentFormAvailable = false;

  // Throws std::runtime_error naming the key when a value has the wrong type or range, or a key
  // is unknown (a misspelt key would otherwise be ignored without a word).
  static TestAdNetworkConfig FromJson(const nlohmann::json& json);
  // The defaults when the file does not exist; throws as above, or when it is not JSON.
  static TestAdNetworkConfig Load(const std::filesystem::path& file);
};

}  // namespace hatchway
