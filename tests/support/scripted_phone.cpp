/*
 * Builds a phone by registering canned answers on a scripted Java bridge. Each answer hands back
 * an object whose class name selects the methods registered for the next call, so a caller walks
 * from the activity to the locale, or from the advertising client to its id. The setup is
 * consulted only during construction; afterwards the two counters work from the bridge's own
 * record of calls.
 */
#include "support/scripted_phone.h"

#include <algorithm>

#include "support/scripted_java.h"

namespace hatchway::test {
namespace {

constexpr const char* kAdIdClient = "com.google.android.gms.ads.identifier.AdvertisingIdClient";

JavaValue Object(const char* cls) { return std::make_shared<JavaObject>(cls); }

ScriptedJava::Method Answer(JavaValue v) {
  return [v](const JavaObjectPtr&, const JavaArgs&) { return v; };
}

// The explicit return type is needed: a body that only throws would deduce void, which does not
// convert to a Method.
ScriptedJava::Method Throw(std::string what) {
  return [what](const JavaObjectPtr&, const JavaArgs&) -> JavaValue { throw JavaException(what); };
}

class ScriptedPhone final : public TestPhone {
 public:
  explicit ScriptedPhone(const PhoneSetup& s) {
    using S = PhoneSetup;
    // Without an activity neither the field nor, through this call, its class is registered, so
    // looking them up fails with a JavaException.
    if (s.activity) java_->SetStatic(kPlayerActivityClass, "currentActivity", Object("android.app.Activity"));
    java_->AddMethod("android.app.Activity", "getResources", Answer(Object("android.content.res.Resources")));
    java_->AddMethod("android.content.res.Resources", "getConfiguration",
                     Answer(Object("android.content.res.Configuration")));
    if (s.locales == S::Locales::Missing) {
      java_->AddMethod("android.content.res.Configuration", "getLocales",
                       Throw("java.lang.NoSuchMethodError: getLocales"));
    } else {
      java_->AddMethod("android.content.res.Configuration", "getLocales", Answer(Object("android.os.LocaleList")));
    }
    const bool listed = s.locales == S::Locales::Listed;
    java_->AddMethod("android.os.LocaleList", "get", [listed](const JavaObjectPtr&, const JavaArgs& args) {
      // Only get(0) with Listed yields a locale; get(1), or get(0) with Empty, yields null.
      return listed && args == JavaArgs{0} ? Object("java.util.Locale") : JavaValue(nullptr);
    });
    java_->AddMethod("java.util.Locale", "getLanguage", Answer(s.language));
    java_->AddMethod("java.util.Locale", "getCountry", Answer(s.country));
    // The object's own class name is the ZoneInfo one, so getID has to be registered under that
    // and not under java.util.TimeZone.
    java_->AddStaticMethod("java.util.TimeZone", "getDefault",
                           [](const JavaArgs&) { return Object("libcore.util.ZoneInfo"); });
    java_->AddMethod("libcore.util.ZoneInfo", "getID", Answer(s.timeZone));

    // IdThrows still gets an info object here; its failure comes one call later, from getId.
    java_->AddStaticMethod(kAdIdClient, "getAdvertisingIdInfo", [adId = s.adId](const JavaArgs&) -> JavaValue {
      if (adId == S::AdId::NoService) throw JavaException("java.io.IOException: no advertising-id service");
      return adId == S::AdId::NullInfo ? JavaValue(nullptr) : Object("AdvertisingIdClient$Info");
    });
    java_->AddMethod("AdvertisingIdClient$Info", "getId",
                     s.adId == S::AdId::IdThrows ? Throw("java.io.IOException") : Answer(s.advertisingId));

    java_->AddMethod("android.app.Activity", "getSystemService",
                     [v = s.vibrator](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
                       if (v == S::Vibrator::LookupThrows) throw JavaException("java.lang.SecurityException");
                       if (v == S::Vibrator::NoService) return nullptr;
                       return Object("android.os.Vibrator");
                     });
    java_->AddMethod("android.os.Vibrator", "vibrate",
                     s.vibrator == S::Vibrator::VibrateThrows ? Throw("java.lang.SecurityException: VIBRATE")
                                                              : Answer(nullptr));
  }

  std::shared_ptr<JavaBridge> java() override { return java_; }
  int vibratorLookups() override { return Count("Call android.app.Activity.getSystemService(\"vibrator\")"); }
  int shortVibrations() override { return Count("Call android.os.Vibrator.vibrate([0,40], -1)"); }

 private:
  // Compares whole recorded strings, so vibrate([0,40], 0) would not count as a short vibration.
  // Failed calls are recorded too, so a lookup or vibration that throws does count.
  int Count(const std::string& call) const { return static_cast<int>(std::ranges::count(java_->calls(), call)); }

  std::shared_ptr<ScriptedJava> java_ = std::make_shared<ScriptedJava>();
};

}  // namespace

std::unique_ptr<TestPhone> MakeScriptedPhone(const PhoneSetup& setup) { return std::make_unique<ScriptedPhone>(setup); }

}  // namespace hatchway::test
