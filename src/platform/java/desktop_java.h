#pragma once
// The Java bridge of a desktop build. It answers the calls the system makes from the operating
// system and fails the rest as a device without those services would:
// - the activity (the player class's "currentActivity") and its resources, configuration and
//   locale list with one locale: the messages locale of the environment (LC_ALL, LC_MESSAGES,
//   LANG, the first one set wins); "C", "POSIX" or none at all give English (United States);
// - java.util.TimeZone.getDefault(): TZ, else <etc>/timezone, else the zone the <etc>/localtime
//   link points to, else "UTC";
// - no advertising-id service (getAdvertisingIdInfo throws) and no system services at all
//   (getSystemService answers null, so there is no vibrator).
#include <filesystem>

#include "platform/java/java_bridge.h"

namespace hatchway {

class DesktopJava final : public JavaBridge {
 public:
  // etc: the system configuration folder holding "timezone" and the "localtime" link.
  explicit DesktopJava(std::filesystem::path etc = "/etc");

  JavaObjectPtr FindClass(const std::string& name) override;
  JavaValue GetStatic(const JavaObjectPtr& cls, const std::string& field) override;
  JavaValue CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) override;
  JavaValue Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) override;
  void Release(const JavaObjectPtr&) override {}

 private:
  std::filesystem::path etc_;
  JavaObjectPtr activity_;
};

}  // namespace hatchway
