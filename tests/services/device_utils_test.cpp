/*
 * Checks the country code and time zone lookups against a Java side that either gives scripted
 * answers or reads a test folder and the environment. In the scripted tests the answers are
 * registered first, then Start hands the object to a new engine, and only then is DeviceUtils
 * called. The script records every call and release, so the tests can compare the order of steps
 * and the cleanup as well as the returned text.
 */
#include "services/device_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/engine.h"
#include "platform/java/desktop_java.h"
#include "support/scripted_java.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;

// A device whose first locale is language/country, reached as Android reaches it.
void ScriptLocale(ScriptedJava& java, const std::string& language, const std::string& country) {
  auto object = [](const char* cls) { return JavaValue(std::make_shared<JavaObject>(cls)); };
  // The answer captures its value by copy, so it stays valid after ScriptLocale has returned.
  auto answer = [](JavaValue v) { return [v](const JavaObjectPtr&, const JavaArgs&) { return v; }; };
  java.SetStatic(kPlayerActivityClass, "currentActivity", object("android.app.Activity"));
  java.AddMethod("android.app.Activity", "getResources", answer(object("android.content.res.Resources")));
  java.AddMethod("android.content.res.Resources", "getConfiguration", answer(object("android.content.res.Configuration")));
  java.AddMethod("android.content.res.Configuration", "getLocales", answer(object("android.os.LocaleList")));
  // Only the argument list holding a single 0 gets a locale. Any other index gets null, so a
  // lookup that asked for another entry would not find the scripted language.
  java.AddMethod("android.os.LocaleList", "get", [object](const JavaObjectPtr&, const JavaArgs& args) {
    return args == JavaArgs{0} ? object("java.util.Locale") : JavaValue(nullptr);
  });
  java.AddMethod("java.util.Locale", "getLanguage", answer(language));
  java.AddMethod("java.util.Locale", "getCountry", answer(country));
}

// The engine is optional so that a test can fill the script before the engine exists. The fixture
// keeps its own pointer to the script for reading calls() afterwards, and being declared after
// java, the engine is destroyed first.
struct DeviceFixture {
  std::shared_ptr<ScriptedJava> java = std::make_shared<ScriptedJava>();
  std::optional<Engine> engine;
  void Start() {
    EngineOptions options;
    options.java = java;
    engine.emplace(std::move(options));
  }
};

// The table of locales and the fallbacks run on every phone in phone_cases_test.cpp.
TEST(DeviceUtilsTest, CountryCodeAsksInOrderAndReleasesWhatItGot) {
  DeviceFixture device;
  ScriptLocale(*device.java, "de", "AT");
  device.Start();
  EXPECT_EQ(DeviceUtils::GetCountryCode(), "de_at");
  // The country is asked before the language, though the result puts the language first. Releases
  // run in the reverse order of acquisition, so the class, found first, goes last. ElementsAre
  // also fails on any additional call.
  EXPECT_THAT(device.java->calls(),
              ElementsAre("FindClass com.hatchway.player.PlayerActivity",
                          "GetStatic com.hatchway.player.PlayerActivity.currentActivity",
                          "Call android.app.Activity.getResources()",
                          "Call android.content.res.Resources.getConfiguration()",
                          "Call android.content.res.Configuration.getLocales()", "Call android.os.LocaleList.get(0)",
                          "Call java.util.Locale.getCountry()", "Call java.util.Locale.getLanguage()",
                          "Release java.util.Locale", "Release android.os.LocaleList",
                          "Release android.content.res.Configuration", "Release android.content.res.Resources",
                          "Release android.app.Activity", "Release class com.hatchway.player.PlayerActivity"));
}

TEST(DeviceUtilsTest, AFailedStepReleasesWhatTheStepsBeforeGot) {
  DeviceFixture noLocales;
  ScriptLocale(*noLocales.java, "de", "AT");
  // This must follow ScriptLocale, whose working getLocales answer it overrides.
  noLocales.java->AddMethod("android.content.res.Configuration", "getLocales",
                            [](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
                              throw JavaException("java.lang.NoSuchMethodError: getLocales");
                            });
  noLocales.Start();
  EXPECT_EQ(DeviceUtils::GetCountryCode(), "en_us");
  // The class was the first thing acquired, so its release as the last call shows that the cleanup
  // ran to its end despite the exception.
  EXPECT_EQ(noLocales.java->calls().back(), "Release class com.hatchway.player.PlayerActivity");
}

TEST(DeviceUtilsTest, TimezoneNameOrEmpty) {
  DeviceFixture device;
  device.java->AddStaticMethod("java.util.TimeZone", "getDefault", [](const JavaArgs&) {
    return JavaValue(std::make_shared<JavaObject>("libcore.util.ZoneInfo"));
  });
  // getID is scripted on the class of the object that getDefault returned, not on
  // java.util.TimeZone, because the call is recorded under the object's own class.
  device.java->AddMethod("libcore.util.ZoneInfo", "getID",
                         [](const JavaObjectPtr&, const JavaArgs&) { return JavaValue("Asia/Shanghai"); });
  device.Start();
  EXPECT_EQ(DeviceUtils::GetTimezoneName(), "Asia/Shanghai");
  EXPECT_THAT(device.java->calls(),
              ElementsAre("FindClass java.util.TimeZone", "CallStatic java.util.TimeZone.getDefault()",
                          "Call libcore.util.ZoneInfo.getID()", "Release libcore.util.ZoneInfo",
                          "Release class java.util.TimeZone"));
  // Without this the first engine would live until the end of the test, next to the second one.
  device.engine.reset();

  // Nothing is scripted here, so the lookup fails and gives an empty name.
  DeviceFixture without;
  without.Start();
  EXPECT_EQ(DeviceUtils::GetTimezoneName(), "");
}

TEST(DeviceUtilsTest, OnTheDesktopFromTheEnvironmentAndEtc) {
  test::TempDir etc;
  // The newline ends the line in the file and must not show up in the name.
  etc.Write("timezone", "Europe/Vienna\n");
  test::ScopedEnv env;
  env.Set("LC_ALL", "zh_HK.UTF-8");
  // With TZ unset the name has to come from the timezone file.
  env.Set("TZ", std::nullopt);
  EngineOptions options;
  options.java = std::make_shared<DesktopJava>(etc.path());
  Engine engine(std::move(options));
  // The encoding suffix is dropped, and Chinese with a country other than CN gives xx, so
  // zh_HK.UTF-8 becomes zh_xx.
  EXPECT_EQ(DeviceUtils::GetCountryCode(), "zh_xx");
  EXPECT_EQ(DeviceUtils::GetTimezoneName(), "Europe/Vienna");
}

}  // namespace
}  // namespace hatchway
