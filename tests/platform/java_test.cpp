#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/java/desktop_java.h"
#include "support/scripted_java.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;

// The device locale as the system asks for it: activity, resources, configuration, locales, get(0).
std::string Locale(JavaBridge& java) {
  auto activity = java.GetStatic(java.FindClass(kPlayerActivityClass), "currentActivity").AsObject();
  auto resources = java.Call(activity, "getResources", {}).AsObject();
  auto config = java.Call(resources, "getConfiguration", {}).AsObject();
  auto locales = java.Call(config, "getLocales", {}).AsObject();
  auto locale = java.Call(locales, "get", {0}).AsObject();
  // The slash is put in even when the country is empty, so LANG=fr gives "fr/" and the cases can
  // tell a missing country from a defaulted one.
  return java.Call(locale, "getLanguage", {}).As<std::string>() + "/" +
         java.Call(locale, "getCountry", {}).As<std::string>();
}

// Starts from a static call on the class and goes on with an instance call on the object it
// returned, so both kinds of call are covered.
std::string TimeZone(JavaBridge& java) {
  auto zone = java.CallStatic(java.FindClass("java.util.TimeZone"), "getDefault", {}).AsObject();
  return java.Call(zone, "getID", {}).As<std::string>();
}

TEST(DesktopJavaTest, LocaleComesFromTheFirstSetVariableInPosixOrder) {
  struct Case {
    std::optional<std::string> all, messages, lang;
    std::string expected;
  };
  // The encoding after the dot and the modifier after the @ are dropped and the country is put in
  // capitals: "ca_es@valencia" gives ca/ES. C and POSIX mean en/US, and they end the search like
  // any other value: with LC_ALL=POSIX the fr_FR in LANG is not looked at.
  const Case cases[] = {
      {"de_AT.UTF-8", "fr_FR", "it_IT", "de/AT"},
      {std::nullopt, "fr_FR.UTF-8", "it_IT", "fr/FR"},
      {"", "", "zh_TW.UTF-8", "zh/TW"},  // empty counts as unset
      {std::nullopt, std::nullopt, "ca_es@valencia", "ca/ES"},
      {std::nullopt, std::nullopt, "fr", "fr/"},
      {std::nullopt, std::nullopt, "C", "en/US"},
      {std::nullopt, std::nullopt, "C.UTF-8", "en/US"},
      {"POSIX", std::nullopt, "fr_FR", "en/US"},
      {std::nullopt, std::nullopt, std::nullopt, "en/US"},
  };
  for (const auto& c : cases) {
    // A new environment scope for each case, with all three variables given even when they are
    // nullopt, so that neither the case before nor the machine's own locale decides the result.
    // They are set before the bridge is constructed.
    test::ScopedEnv env;
    env.Set("LC_ALL", c.all);
    env.Set("LC_MESSAGES", c.messages);
    env.Set("LANG", c.lang);
    DesktopJava java;
    EXPECT_EQ(Locale(java), c.expected) << c.all.value_or("-") << " " << c.messages.value_or("-") << " "
                                        << c.lang.value_or("-");
  }
}

TEST(DesktopJavaTest, TimeZoneFromTzThenTimezoneFileThenLocaltimeLink) {
  struct Case {
    std::optional<std::string> tz;
    std::optional<std::string> timezoneFile;
    std::optional<std::string> localtimeLink;
    std::string expected;
  };
  // A leading colon is dropped from TZ, and a path is cut down to what follows zoneinfo/, so
  // "/usr/share/zoneinfo/America/New_York" gives America/New_York. White space around the name in
  // the timezone file is trimmed. A source that is empty after that falls through to the next one:
  // the file holding just "\n" leaves the choice to the link. A link that doesn't lead into
  // zoneinfo gives UTC.
  const Case cases[] = {
      {"Europe/Berlin", "Europe/Paris\n", "/usr/share/zoneinfo/Asia/Tokyo", "Europe/Berlin"},
      {":Asia/Tokyo", std::nullopt, std::nullopt, "Asia/Tokyo"},
      {"/usr/share/zoneinfo/America/New_York", "Europe/Paris\n", std::nullopt, "America/New_York"},
      {"", "  Europe/Paris \r\n", "/usr/share/zoneinfo/Asia/Tokyo", "Europe/Paris"},
      {std::nullopt, std::nullopt, "../usr/share/zoneinfo/Asia/Shanghai", "Asia/Shanghai"},
      {std::nullopt, "\n", "/usr/share/zoneinfo/Etc/UTC", "Etc/UTC"},
      {std::nullopt, std::nullopt, "/somewhere/else", "UTC"},
      {std::nullopt, std::nullopt, std::nullopt, "UTC"},
  };
  for (const auto& c : cases) {
    test::TempDir etc;
    if (c.timezoneFile) etc.Write("timezone", *c.timezoneFile);
    // The link's target need not exist: the zone is read from the target's path as text. That is
    // why a relative target works here although it leads nowhere from the temporary directory.
    if (c.localtimeLink) std::filesystem::create_symlink(*c.localtimeLink, etc / "localtime");
    test::ScopedEnv env;
    env.Set("TZ", c.tz);
    // The directory given takes the place of /etc, which keeps the zone of the machine running the
    // test out of the result.
    DesktopJava java(etc.path());
    EXPECT_EQ(TimeZone(java), c.expected) << c.tz.value_or("-") << " " << c.timezoneFile.value_or("-");
  }
}

TEST(DesktopJavaTest, HasNoAdvertisingIdServiceNorVibrator) {
  DesktopJava java;
  auto activity = java.GetStatic(java.FindClass(kPlayerActivityClass), "currentActivity").AsObject();
  ASSERT_TRUE(activity);
  auto client = java.FindClass("com.google.android.gms.ads.identifier.AdvertisingIdClient");
  // Finding the class succeeds and the call on it throws, so a caller has to be ready for the
  // exception at the call, not at the lookup.
  EXPECT_THROW(java.CallStatic(client, "getAdvertisingIdInfo", {activity}), JavaException);
  // A missing service is a null answer, not an exception.
  EXPECT_TRUE(java.Call(activity, "getSystemService", {"vibrator"}).IsNull());
}

TEST(DesktopJavaTest, AGivenVibratorHearsEachVibrationAndNothingElse) {
  using Vibration = std::pair<std::vector<std::int64_t>, std::int32_t>;
  // Declared before the bridge because the callback holds a reference to it.
  std::vector<Vibration> heard;
  DesktopJava java("/etc", [&](const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    heard.emplace_back(pattern, repeat);
  });
  auto activity = java.GetStatic(java.FindClass(kPlayerActivityClass), "currentActivity").AsObject();
  // The callback brings in the vibrator alone; another service name still answers null.
  EXPECT_TRUE(java.Call(activity, "getSystemService", {"audio"}).IsNull());
  const auto vibrator = java.Call(activity, "getSystemService", {"vibrator"}).AsObject();
  ASSERT_TRUE(vibrator);
  EXPECT_EQ(vibrator->className(), "android.os.Vibrator");
  // The one accepted form takes a pattern and a repeat index. The two calls after it, one without
  // the index and one to another method, throw without reaching the callback, so heard ends up
  // with a single entry.
  java.Call(vibrator, "vibrate", {std::vector<std::int64_t>{0, 40}, -1});
  EXPECT_THROW(java.Call(vibrator, "vibrate", {std::vector<std::int64_t>{0, 40}}), JavaException);
  EXPECT_THROW(java.Call(vibrator, "cancel", {}), JavaException);
  EXPECT_EQ(heard, (std::vector<Vibration>{{{0, 40}, -1}}));
}

TEST(DesktopJavaTest, EverythingElseFailsAsJavaException) {
  DesktopJava java;
  auto player = java.FindClass(kPlayerActivityClass);
  auto activity = java.GetStatic(player, "currentActivity").AsObject();
  // Without a vibrator callback, the class can't be looked up by name either.
  EXPECT_THROW(java.FindClass("android.os.Vibrator"), JavaException);
  EXPECT_THROW(java.GetStatic(player, "mainActivity"), JavaException);
  EXPECT_THROW(java.Call(player, "getResources", {}), JavaException);  // a class, not the activity
  // The reverse mix-up: a static field asked of an instance instead of its class.
  EXPECT_THROW(java.GetStatic(activity, "currentActivity"), JavaException);
  EXPECT_THROW(java.Call(nullptr, "getResources", {}), JavaException);
  // Arguments are checked too: a surplus one fails the call instead of being ignored.
  EXPECT_THROW(java.Call(activity, "getResources", {1}), JavaException);
  auto locales = java.Call(java.Call(java.Call(activity, "getResources", {}).AsObject(), "getConfiguration", {})
                               .AsObject(),
                           "getLocales", {})
                     .AsObject();
  // The list holds one locale, at index 0. An index past it gives null, while an index of the
  // wrong type throws.
  EXPECT_TRUE(java.Call(locales, "get", {1}).IsNull());
  EXPECT_THROW(java.Call(locales, "get", {"0"}), JavaException);
}

TEST(ScriptedJavaTest, AnswersWhatIsRegisteredAndRecordsEveryCallInOrder) {
  ScriptedJava java;
  auto activity = std::make_shared<JavaObject>("android.app.Activity");
  java.SetStatic("com.x.Player", "currentActivity", activity);
  // Returns the number of arguments as a 64-bit value, so the call below with two arguments must
  // give 2L; a 32-bit 2 would be a different JavaValue type.
  java.AddStaticMethod("com.x.Clock", "millis", [](const JavaArgs& args) -> JavaValue {
    return static_cast<std::int64_t>(args.size());
  });
  // The expectations inside run when the method is called, which shows that the receiver and the
  // arguments arrive unchanged.
  java.AddMethod("android.app.Activity", "getSystemService", [&](const JavaObjectPtr& self, const JavaArgs& args) {
    EXPECT_EQ(self, activity);
    EXPECT_EQ(args, JavaArgs{"vibrator"});
    return JavaValue(nullptr);
  });

  auto player = java.FindClass("com.x.Player");
  EXPECT_EQ(java.GetStatic(player, "currentActivity").AsObject(), activity);
  EXPECT_EQ(java.CallStatic(java.FindClass("com.x.Clock"), "millis", {1, std::int64_t{2}}), JavaValue(std::int64_t{2}));
  EXPECT_TRUE(java.Call(activity, "getSystemService", {"vibrator"}).IsNull());
  // Nothing is registered under this name, so it throws, yet the call still appears in the log
  // below.
  EXPECT_THROW(java.Call(activity, "vibrate", {std::vector<std::int64_t>{0, 40}, -1}), JavaException);
  java.Release(player);
  java.Release(activity);

  // The log tells argument types apart: 64-bit integers end in L, strings are quoted and arrays
  // stand in brackets. Releasing a class reference reads "Release class", releasing an object just
  // "Release".
  EXPECT_THAT(java.calls(),
              ElementsAre("FindClass com.x.Player", "GetStatic com.x.Player.currentActivity", "FindClass com.x.Clock",
                          "CallStatic com.x.Clock.millis(1, 2L)",
                          "Call android.app.Activity.getSystemService(\"vibrator\")",
                          "Call android.app.Activity.vibrate([0,40], -1)", "Release class com.x.Player",
                          "Release android.app.Activity"));
}

TEST(ScriptedJavaTest, WhatIsNotRegisteredFails) {
  ScriptedJava java;
  // The class has one static field and one instance method, so each lookup below misses for one
  // reason: an unknown name, or the wrong kind of member or reference.
  java.SetStatic("com.x.A", "f", 1);
  java.AddMethod("com.x.A", "m", [](const JavaObjectPtr&, const JavaArgs&) { return JavaValue(1); });
  auto cls = java.FindClass("com.x.A");
  EXPECT_THROW(java.FindClass("com.x.B"), JavaException);
  EXPECT_THROW(java.GetStatic(cls, "g"), JavaException);
  EXPECT_THROW(java.CallStatic(cls, "m", {}), JavaException);  // an instance method, not a static one
  EXPECT_THROW(java.Call(cls, "m", {}), JavaException);        // the class reference is not an instance
  EXPECT_THROW(java.Call(nullptr, "m", {}), JavaException);
  EXPECT_THROW(java.GetStatic(std::make_shared<JavaObject>("com.x.A"), "f"), JavaException);
  // A method that throws on its own is a failure of the call, passed on as it is.
  java.AddMethod("com.x.A", "boom", [](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
    throw JavaException("java.lang.SecurityException");
  });
  EXPECT_THROW(java.Call(std::make_shared<JavaObject>("com.x.A"), "boom", {}), JavaException);
}

}  // namespace
}  // namespace hatchway
