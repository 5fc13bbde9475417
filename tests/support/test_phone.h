#pragma once
// A phone that the device-identity, locale and vibration cases run against, described once and
// set up on either bridge: scripted in C++ (support/scripted_phone.h) or the stand-in Android
// classes in a real Java VM (jvm/jvm_phone.h).
#include <memory>
#include <ostream>
#include <string>

#include "platform/java/java_bridge.h"

namespace hatchway::test {

struct PhoneSetup {
  enum class Locales { Listed, Empty, Missing };  // Empty: get(0) is null; Missing: no getLocales
  enum class AdId { NoService, Id, NullInfo, IdThrows };
  enum class Vibrator { Present, NoService, LookupThrows, VibrateThrows };

  bool activity = true;  // the player class's currentActivity is set
  std::string language = "en", country = "US";
  Locales locales = Locales::Listed;
  std::string timeZone = "UTC";
  AdId adId = AdId::NoService;
  std::string advertisingId;  // what getId answers with AdId::Id
  Vibrator vibrator = Vibrator::Present;
};

class TestPhone {
 public:
  virtual ~TestPhone() = default;
  virtual std::shared_ptr<JavaBridge> java() = 0;
  // How often the vibrator service was asked for, and how often it vibrated [0, 40] once.
  virtual int vibratorLookups() = 0;
  virtual int shortVibrations() = 0;
};

using MakePhone = std::unique_ptr<TestPhone> (*)(const PhoneSetup& setup);

// A kind of test phone, named for test names.
struct PhoneKind {
  const char* name;
  MakePhone make;
  friend std::ostream& operator<<(std::ostream& out, const PhoneKind& kind) { return out << kind.name; }
};

}  // namespace hatchway::test
