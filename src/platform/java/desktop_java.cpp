/*
 * Answers a fixed set of Java calls without a Java VM, from the environment, the files under etc_
 * and the vibrator function given at construction. FindClass yields class references, the static
 * calls start from those, and Call leads on from object to object: activity, resources,
 * configuration, locale list, locale. Objects are told apart by class name, except the vibrator,
 * which is recognized by identity. A call or field that matches no branch ends in NoSuch.
 */
#include "platform/java/desktop_java.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace hatchway {
namespace {

constexpr const char* kTimeZoneClass = "java.util.TimeZone";
constexpr const char* kAdIdClientClass = "com.google.android.gms.ads.identifier.AdvertisingIdClient";
constexpr const char* kResourcesClass = "android.content.res.Resources";
constexpr const char* kConfigurationClass = "android.content.res.Configuration";
constexpr const char* kLocaleListClass = "android.os.LocaleList";
constexpr const char* kLocaleClass = "java.util.Locale";
constexpr const char* kVibratorClass = "android.os.Vibrator";

// A Java object whose answers are plain strings (a locale, a time zone).
class ValueObject final : public JavaObject {
 public:
  // A time zone uses only first, for its ID; a locale has the language in first and the country in
  // second.
  ValueObject(std::string className, std::string first, std::string second = {})
      : JavaObject(std::move(className)), first(std::move(first)), second(std::move(second)) {}
  std::string first, second;
};

// what is "Field" or "Method", which gives java.lang.NoSuchMethodError for the latter. The target
// is dereferenced, so callers run CheckTarget before this.
[[noreturn]] void NoSuch(const char* what, const JavaObjectPtr& target, const std::string& name) {
  throw JavaException(std::string("java.lang.NoSuch") + what + "Error: " + target->className() + "." + name);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable reads as an empty one, since a std::string must not be built from a null
  // pointer.
  return v ? v : "";
}

// The messages locale as Java reports it: language in lower case, country in upper case.
// "zh_TW.UTF-8" gives zh/TW, "fr" gives fr/"".
std::pair<std::string, std::string> EnvironmentLocale() {
  std::string name;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    name = Env(var);
    if (!name.empty()) break;
  }
  // Cuts off encoding and modifier, so "de_DE.UTF-8" and "de_DE@euro" both become "de_DE". The cut
  // comes before the comparison so that "C.UTF-8" counts as "C".
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return {"en", "US"};
  auto sep = name.find('_');
  std::string language = name.substr(0, sep);
  std::string country = sep == std::string::npos ? "" : name.substr(sep + 1);
  // The cast to unsigned char is needed because tolower and toupper are undefined for negative
  // char values.
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {language, country};
}

// The zone name after ".../zoneinfo/", or the empty string.
std::string AfterZoneinfo(const std::string& path) {
  constexpr std::string_view marker = "zoneinfo/";
  // "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
  auto at = path.find(marker);
  return at == std::string::npos ? "" : path.substr(at + marker.size());
}

// In the order the Java runtime looks on Linux; an empty TZ counts as unset, as it does there.
std::string SystemTimeZone(const std::filesystem::path& etc) {
  std::string tz = Env("TZ");
  // ":Europe/Paris" is read as "Europe/Paris", and a lone ":" then counts as unset.
  if (!tz.empty() && tz.front() == ':') tz.erase(0, 1);
  if (!tz.empty()) {
    // A relative value is taken as the zone name as it stands. An absolute path counts only when
    // it leads through zoneinfo/; otherwise the files below decide.
    if (tz.front() != '/') return tz;
    if (std::string zone = AfterZoneinfo(tz); !zone.empty()) return zone;
  }
  std::ifstream file(etc / "timezone");
  std::string line;
  // Only the first line counts, without the blanks around it; a blank one leaves the decision to
  // the link.
  if (file && std::getline(file, line)) {
    auto begin = line.find_first_not_of(" \t\r");
    auto end = line.find_last_not_of(" \t\r");
    if (begin != std::string::npos) return line.substr(begin, end - begin + 1);
  }
  std::error_code ec;
  // With the error_code a missing file, or one that is not a link, does not throw, and the search
  // ends at "UTC".
  auto target = std::filesystem::read_symlink(etc / "localtime", ec);
  if (!ec) {
    std::string zone = AfterZoneinfo(target.string());
    if (!zone.empty()) return zone;
  }
  return "UTC";
}

JavaObjectPtr Make(const char* className) { return std::make_shared<JavaObject>(className); }

}  // namespace

// Members are initialized in the order the class declares them, vibrate_ before vibrator_, and the
// last line relies on that when it tests vibrate_. The vibrator object exists exactly when there
// is a function to call.
DesktopJava::DesktopJava(std::filesystem::path etc, Vibrator vibrator)
    : etc_(std::move(etc)),
      activity_(Make(kPlayerActivityClass)),
      vibrate_(std::move(vibrator)),
      vibrator_(vibrate_ ? Make(kVibratorClass) : nullptr) {}

JavaObjectPtr DesktopJava::FindClass(const std::string& name) {
  // The advertising-id client is linked into the app; only its service is missing.
  if (name == kPlayerActivityClass || name == kTimeZoneClass || name == kAdIdClientClass) {
    return std::make_shared<JavaObject>(name, true);
  }
  throw JavaException("java.lang.ClassNotFoundException: " + name);
}

JavaValue DesktopJava::GetStatic(const JavaObjectPtr& cls, const std::string& field) {
  CheckTarget(cls, true);
  if (cls->className() == kPlayerActivityClass && field == "currentActivity") return activity_;
  NoSuch("Field", cls, field);
}

JavaValue DesktopJava::CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) {
  CheckTarget(cls, true);
  const std::string& c = cls->className();
  if (c == kTimeZoneClass && method == "getDefault" && args.empty()) {
    // The explicit JavaObjectPtr is needed because going from the ValueObject pointer to a
    // JavaValue would take two user-defined conversions, and C++ applies only one implicitly.
    return JavaObjectPtr(std::make_shared<ValueObject>(kTimeZoneClass, SystemTimeZone(etc_)));
  }
  if (c == kAdIdClientClass && method == "getAdvertisingIdInfo" && args.size() == 1) {
    throw JavaException("com.google.android.gms.common.GooglePlayServicesNotAvailableException");
  }
  NoSuch("Method", cls, method);
}

JavaValue DesktopJava::Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) {
  CheckTarget(obj, false);
  const std::string& c = obj->className();
  if (c == kPlayerActivityClass && method == "getResources" && args.empty()) return Make(kResourcesClass);
  if (c == kPlayerActivityClass && method == "getSystemService" && args.size() == 1 && args[0].Is<std::string>()) {
    if (args[0].As<std::string>() == "vibrator") return vibrator_;
    return nullptr;  // Android answers null for a service the device lacks
  }
  // CheckTarget has ruled out a null obj, so a match means that vibrator_ exists and vibrate_ can
  // be called.
  if (obj == vibrator_ && method == "vibrate" && args.size() == 2 && args[0].Is<std::vector<std::int64_t>>() &&
      args[1].Is<std::int32_t>()) {
    vibrate_(args[0].As<std::vector<std::int64_t>>(), args[1].As<std::int32_t>());
    return {};
  }
  if (c == kResourcesClass && method == "getConfiguration" && args.empty()) return Make(kConfigurationClass);
  if (c == kConfigurationClass && method == "getLocales" && args.empty()) return Make(kLocaleListClass);
  if (c == kLocaleListClass && method == "get" && args.size() == 1 && args[0].Is<std::int32_t>()) {
    if (args[0].As<std::int32_t>() != 0) return nullptr;  // one locale; Android answers null past the end
    // Read from the environment again on each call, not kept.
    auto [language, country] = EnvironmentLocale();
    return JavaObjectPtr(std::make_shared<ValueObject>(kLocaleClass, language, country));
  }
  if (auto* value = dynamic_cast<const ValueObject*>(obj.get()); value && args.empty()) {
    if (c == kLocaleClass && method == "getLanguage") return value->first;
    if (c == kLocaleClass && method == "getCountry") return value->second;
    if (c == kTimeZoneClass && method == "getID") return value->first;
  }
  NoSuch("Method", obj, method);
}

}  // namespace hatchway
