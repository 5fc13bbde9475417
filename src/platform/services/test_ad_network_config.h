#pragma once
// How the desktop test ad network behaves, read from a small JSON file so that a developer can
// walk every path of the ad managers. Its settings and their defaults are described for game
// teams in docs/test-services.md (the suite checks the two agree).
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

  bool operator==(const TestAdNetworkConfig&) const = default;

  // Throws std::runtime_error naming the key when a value has the wrong type or range, or a key
  // is unknown (listing the settings).
  static TestAdNetworkConfig FromJson(const nlohmann::json& json);
  // The defaults when the file does not exist; throws as above, or when it is not JSON.
  static TestAdNetworkConfig Load(const std::filesystem::path& file);
};

}  // namespace hatchway
