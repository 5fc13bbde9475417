/*
 * Asks Java for the first locale and the default time zone and returns them as plain strings. The
 * locale is reached from the activity through its resources and configuration, then lower-cased
 * and, for Chinese, grouped. Both public methods turn a JavaException into a fallback value.
 */
#include "services/device_utils.h"

#include "platform/engine/engine.h"
#include "platform/java/java_bridge.h"

namespace hatchway {
namespace {

// Lets a JavaException from any step through; GetCountryCode catches it and picks the fallback.
std::string ReadLocale() {
  auto& java = Engine::Current().java();
  JavaLocal player(java, java.FindClass(kPlayerActivityClass));
  JavaLocal activity(java, java.GetStatic(player.get(), "currentActivity").AsObject());
  JavaLocal resources(java, java.Call(activity.get(), "getResources", {}).AsObject());
  JavaLocal config(java, java.Call(resources.get(), "getConfiguration", {}).AsObject());
  JavaLocal locales(java, java.Call(config.get(), "getLocales", {}).AsObject());
  JavaLocal locale(java, java.Call(locales.get(), "get", {0}).AsObject());
  std::string country = java.Call(locale.get(), "getCountry", {}).As<std::string>();
  std::string language = java.Call(locale.get(), "getLanguage", {}).As<std::string>();
  std::string code = language + "_" + country;
  // Codes are ASCII; a locale-aware lower-casing would turn "I" into a dotless i in Turkish.
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return code;
}

}  // namespace

std::string DeviceUtils::GetCountryCode() {
  std::string code;
  try {
    code = ReadLocale();
  } catch (const JavaException&) {
    return "en_us";
  }
  // Compares lower-case text, so it has to follow ReadLocale's conversion: "zh_TW" arrives as
  // "zh_tw" and becomes "zh_xx".
  if ((code.starts_with("zh_") || code.starts_with("zh-")) && code != "zh_cn") code = "zh_xx";
  return code;
}

std::string DeviceUtils::GetTimezoneName() {
  auto& java = Engine::Current().java();
  try {
    // The zone comes from a static Java call, so unlike the locale it needs no activity.
    JavaLocal timeZone(java, java.FindClass("java.util.TimeZone"));
    JavaLocal zone(java, java.CallStatic(timeZone.get(), "getDefault", {}).AsObject());
    return java.Call(zone.get(), "getID", {}).As<std::string>();
  } catch (const JavaException&) {
    return "";
  }
}

}  // namespace hatchway
