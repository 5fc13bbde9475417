#pragma once
// The Java bridge of a desktop build. It answers the calls the system makes from the operating
// system and fails the rest as a device without those services would:
// - the activity (the player class's "currentActivity") and its resources, configuration and
//   locale list with one locale: the messages locale of the environment (LC_ALL, LC_MESSAGES,
//   LANG, the first one set wins); "C", "POSIX" or none at all give English (United States);
// - java.util.TimeZone.getDefault(): TZ, else <etc>/timezone, else the zone the <etc>/localtime
//   link points to, else "UTC";
// - no advertising-id service (getAdvertisingIdInfo throws) and no other system services
//   (getSystemService answers null); a vibrator ("vibrator") only when given one: it hands each
//   vibrate(long[] pattern, int repeat) to that function.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/java/java_bridge.h"

namespace hatchway {

class DesktopJava final : public JavaBridge {
 public:
  using Vibrator = std::function<void(const std::vector<std::int64_t>& pattern, std::int32_t repeat)>;

  // etc: the system configuration folder holding "timezone" and the "localtime" link.
  explicit DesktopJava(std::filesystem::path etc = "/etc", Vibrator vibrator = {});

  JavaObjectPtr FindClass(const std::string& name) override;
  JavaValue GetStatic(const JavaObjectPtr& cls, const std::string& field) override;
  JavaValue CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) override;
  JavaValue Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) override;
  void Release(const JavaObjectPtr&) override {}

 private:
  std::filesystem::path etc_;
  JavaObjectPtr activity_;
  Vibrator vibrate_;
  JavaObjectPtr vibrator_;  // null without vibrate_
};

}  // namespace hatchway
