/*
 * Turns the test ad network's JSON settings into a TestAdNetworkConfig. Load reads the file and
 * passes it to FromJson, which starts from the defaults and overwrites a field for each key
 * present. Small converters check type and range before a value is stored, and the first bad key
 * or value ends the whole read with an exception.
 */
#include "platform/services/test_ad_network_config.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/services/settings_file.h"

namespace hatchway {

namespace {

[[noreturn]] void Bad(const std::string& key, const std::string& what) {
  throw std::runtime_error("test ad network settings: \"" + key + "\" " + what);
}

// Whole numbers and fractions both pass, so 2 and 0.5 are valid; -1 and "2" are not.
float Seconds(const std::string& key, const nlohmann::json& v) {
  if (!v.is_number() || v.get<double>() < 0) Bad(key, "must be a number of seconds, 0 or more");
  return v.get<float>();
}

// A fraction is refused even when its value is whole, so 3 passes and 3.0 does not. The upper
// bound keeps the value within int before it is narrowed.
int Count(const std::string& key, const nlohmann::json& v) {
  if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1'000'000'000)
    Bad(key, "must be a whole number, 0 or more");
  return v.get<int>();
}

// Matching is exact and case-sensitive. A value that is not a string equals none of these and ends
// in Bad, which does not return.
ConsentStatus Status(const std::string& key, const nlohmann::json& v) {
  if (v == "unknown") return ConsentStatus::Unknown;
  if (v == "notRequired") return ConsentStatus::NotRequired;
  if (v == "required") return ConsentStatus::Required;
  if (v == "obtained") return ConsentStatus::Obtained;
  Bad(key, "must be \"unknown\", \"notRequired\", \"required\" or \"obtained\"");
}

}  // namespace

TestAdNetworkConfig TestAdNetworkConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::runtime_error("test ad network settings: not a JSON object");
  TestAdNetworkConfig c;
  for (const auto& [key, v] : json.items()) {
    if (key == "initDelay") c.initDelay = Seconds(key, v);
    else if (key == "loadDelay") c.loadDelay = Seconds(key, v);
    else if (key == "failEveryNthLoad") c.failEveryNthLoad = Count(key, v);
    else if (key == "failEveryNthShow") c.failEveryNthShow = Count(key, v);
    else if (key == "rewardTime") c.rewardTime = Seconds(key, v);
    else if (key == "closeTime") c.closeTime = Seconds(key, v);
    else if (key == "bannerWidth") c.bannerWidth = Count(key, v);
    else if (key == "bannerHeight") c.bannerHeight = Count(key, v);
    else if (key == "bannerRefreshTime") c.bannerRefreshTime = Seconds(key, v);
    else if (key == "bannerClickTime") c.bannerClickTime = Seconds(key, v);
    else if (key == "consentStatus") c.consentStatus = Status(key, v);
    else if (key == "consentFormAvailable") {
      if (!v.is_boolean()) Bad(key, "must be true or false");
      c.consentFormAvailable = v.get<bool>();
    } else {
      // Keep this list in step with the chain above, since it is what the user is shown as the
      // valid keys.
      UnknownSetting("test ad network settings", key,
                     {"initDelay", "loadDelay", "failEveryNthLoad", "failEveryNthShow", "rewardTime", "closeTime",
                      "bannerWidth", "bannerHeight", "bannerRefreshTime", "bannerClickTime", "consentStatus",
                      "consentFormAvailable"});
    }
  }
  return c;
}

// A missing file and an empty object both give the defaults.
TestAdNetworkConfig TestAdNetworkConfig::Load(const std::filesystem::path& file) {
  const auto json = ReadSettingsFile(file, "test ad network settings");
  return json ? FromJson(*json) : TestAdNetworkConfig{};
}

}  // namespace hatchway
