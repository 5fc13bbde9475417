/*
 * Checks which user id the app settles on and which builds count as release builds. An advertising
 * id from Java wins and is not stored; without one, the id in the prefs is used, or a new one is
 * made from the engine clock and a number and then stored. Runs of the app are imitated by engines
 * built one after another over the same folder, so an id passes between them through the prefs
 * file. CommonUtil is static and takes no engine, so one has to be constructed before it is
 * called.
 */
#include "services/common_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/java/desktop_java.h"
#include "support/scripted_java.h"
#include "platform/storage/prefs.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono;

constexpr const char* kAdIdClient = "com.google.android.gms.ads.identifier.AdvertisingIdClient";

// One run of the app on a persistent data folder, with the Java side it is given.
class AppRun {
 public:
  AppRun(const test::TempDir& dir, std::shared_ptr<JavaBridge> java,
      system_clock::time_point clockStart = system_clock::now()) {
    EngineOptions options;
    options.clockStart = clockStart;
    options.java = std::move(java);
    // The pointer is kept here as well as handed to the engine, so that tests can inspect or seed
    // the values the engine works with.
    options.prefs = prefs = std::make_shared<Prefs>(dir / kPrefsFileName);
    engine.emplace(std::move(options));
  }
  std::shared_ptr<Prefs> prefs;
  std::optional<Engine> engine;
};

// A device whose advertising-id service answers id.
std::shared_ptr<ScriptedJava> WithAdvertisingId(const std::string& id) {
  auto java = std::make_shared<ScriptedJava>();
  java->SetStatic(kPlayerActivityClass, "currentActivity", std::make_shared<JavaObject>("android.app.Activity"));
  java->AddStaticMethod(kAdIdClient, "getAdvertisingIdInfo", [](const JavaArgs&) {
    return JavaValue(std::make_shared<JavaObject>("AdvertisingIdClient$Info"));
  });
  // The id is captured by value because the lambda is called long after this function has
  // returned.
  java->AddMethod("AdvertisingIdClient$Info", "getId", [id](const JavaObjectPtr&, const JavaArgs&) { return JavaValue(id); });
  return java;
}

TEST(CommonUtilTest, GeneratedIdIsStoredAndKeptAcrossRuns) {
  test::TempDir dir;
  std::string first;
  {
    AppRun run(dir, std::make_shared<DesktopJava>());
    first = CommonUtil::GetUserId();
    // Thirteen digits of milliseconds, which fits the real clock that AppRun starts from by
    // default, then the five-digit number.
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{13}_\d{5})"))) << first;
    EXPECT_EQ(run.prefs->GetString("user_id"), first);
    EXPECT_EQ(CommonUtil::GetUserId(), first);
  }
  // The first run has left its scope by now, so this one has only the folder to learn the id from.
  AppRun second(dir, std::make_shared<DesktopJava>());
  EXPECT_EQ(CommonUtil::GetUserId(), first);
}

TEST(CommonUtilTest, GeneratedIdIsTheClockInRoundedMillisecondsAndAFiveDigitNumber) {
  struct Case {
    nanoseconds sinceEpoch;
    const char* millis;
  };
  // The first case is 1700000000123.4 ms and rounds down, the second ends in .6 and rounds up.
  // 123.5 and 124.5 both give 124, which rounding halves upwards would not.
  const Case cases[] = {
      {nanoseconds(1'700'000'000'123'400'000), "1700000000123"},
      {nanoseconds(1'700'000'000'123'600'000), "1700000000124"},
      {nanoseconds(1'700'000'000'123'500'000), "1700000000124"},  // a half goes to the even neighbour
      {nanoseconds(1'700'000'000'124'500'000), "1700000000124"},
  };
  for (const auto& c : cases) {
    // Each case needs its own folder; with a shared one the id stored by the first case would be
    // returned for the others.
    test::TempDir dir;
    // The cast is needed because the system clock may tick more coarsely than nanoseconds. The
    // bare ScriptedJava offers no advertising id, so one is generated.
    AppRun run(dir, std::make_shared<ScriptedJava>(), system_clock::time_point(duration_cast<system_clock::duration>(c.sinceEpoch)));
    std::string id = CommonUtil::GetUserId();
    auto sep = id.find('_');
    ASSERT_NE(sep, std::string::npos) << id;
    EXPECT_EQ(id.substr(0, sep), c.millis);
    int number = std::stoi(id.substr(sep + 1));
    EXPECT_GE(number, 10000);
    // The upper bound is exclusive: 99999 itself does not occur.
    EXPECT_LT(number, 99999);
  }
}

TEST(CommonUtilTest, AdvertisingIdIsReturnedAsItIsAndNeverStored) {
  test::TempDir dir;
  {
    auto java = WithAdvertisingId(" 38400000-8cf0-11bd-b23e-10b96e40000d ");
    AppRun run(dir, java);
    // The surrounding spaces are part of the expected value, so a trimmed id would fail here.
    EXPECT_EQ(CommonUtil::GetUserId(), " 38400000-8cf0-11bd-b23e-10b96e40000d ");
    EXPECT_FALSE(run.prefs->HasKey("user_id"));
    // Releases run in the reverse order of acquisition: the info object, its class, the activity
    // and finally the player class.
    EXPECT_THAT(java->calls(),
                ElementsAre("FindClass com.hatchway.player.PlayerActivity",
                            "GetStatic com.hatchway.player.PlayerActivity.currentActivity", std::string("FindClass ") + kAdIdClient,
                            std::string("CallStatic ") + kAdIdClient + ".getAdvertisingIdInfo(android.app.Activity)",
                            "Call AdvertisingIdClient$Info.getId()", "Release AdvertisingIdClient$Info",
                            std::string("Release class ") + kAdIdClient, "Release android.app.Activity",
                            "Release class com.hatchway.player.PlayerActivity"));
  }
  // Later runs without the service: a generated id, then that one again.
  std::string generated;
  {
    AppRun run(dir, std::make_shared<DesktopJava>());
    generated = CommonUtil::GetUserId();
    EXPECT_EQ(run.prefs->GetString("user_id"), generated);
  }
  {
    AppRun run(dir, WithAdvertisingId(""));  // an empty id counts as none
    EXPECT_EQ(CommonUtil::GetUserId(), generated);
  }
}

TEST(CommonUtilTest, FailuresOfTheServiceFallBackToTheStoredId) {
  test::TempDir dir;
  { AppRun(dir, std::make_shared<DesktopJava>()).prefs->SetString("user_id", "1700000000000_12345"); }
  auto failing = WithAdvertisingId("unused");
  // Takes the place of the answer that WithAdvertisingId installed, so the chain breaks at its
  // last step, with all objects already obtained.
  failing->AddMethod("AdvertisingIdClient$Info", "getId", [](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
    throw JavaException("java.io.IOException");
  });
  auto nullInfo = WithAdvertisingId("unused");
  nullInfo->AddStaticMethod(kAdIdClient, "getAdvertisingIdInfo", [](const JavaArgs&) { return JavaValue(nullptr); });
  // Whatever was obtained is released also when a later step fails.
  const std::pair<std::shared_ptr<ScriptedJava>, std::string> cases[] = {
      {failing, "Release class com.hatchway.player.PlayerActivity"},
      {nullInfo, "Release class com.hatchway.player.PlayerActivity"},
      {std::make_shared<ScriptedJava>(), "FindClass com.hatchway.player.PlayerActivity"},
  };
  for (const auto& [java, lastCall] : cases) {
    AppRun run(dir, java);
    LogCapture log;
    EXPECT_EQ(CommonUtil::GetUserId(), "1700000000000_12345");
    // The fallback is silent: a device without the service leaves nothing in the log.
    EXPECT_TRUE(log.Lines().empty());
    // In the first two cases the player class was obtained first and is therefore released last.
    // In the third the class lookup itself fails, so there is nothing to release and the lookup
    // stays the last call.
    EXPECT_EQ(java->calls().back(), lastCall);
  }
}

TEST(CommonUtilTest, ReleaseBuildOnlyOnAndroidWithoutAVPrefix) {
  struct Case {
    RuntimePlatform platform;
    const char* identifier;
    bool release;
  };
  // What counts is whether the part after the last dot starts with a lower-case "v_". A lone "v"
  // lacks the underscore, "v_game" has no dot and is judged whole, and a trailing dot leaves an
  // empty part, which passes.
  const Case cases[] = {
      {RuntimePlatform::Android, "com.studio.game", true},
      {RuntimePlatform::Android, "com.studio.game.v_beta", false},
      {RuntimePlatform::Android, "com.studio.game.v", true},
      {RuntimePlatform::Android, "com.studio.game.V_beta", true},
      {RuntimePlatform::Android, "com.studio.v_game.live", true},  // only the last part counts
      {RuntimePlatform::Android, "v_game", false},
      {RuntimePlatform::Android, "com.studio.game.", true},
      {RuntimePlatform::LinuxEditor, "com.studio.game", false},
      {RuntimePlatform::WindowsEditor, "com.studio.game", false},
      {RuntimePlatform::IPhonePlayer, "com.studio.game", false},
  };
  for (const auto& c : cases) {
    EngineOptions options;
    options.app.platform = c.platform;
    options.app.identifier = c.identifier;
    Engine engine(std::move(options));
    EXPECT_EQ(CommonUtil::IsReleaseApk(), c.release) << c.identifier << " " << static_cast<int>(c.platform);
    EXPECT_EQ(CommonUtil::IsWindowsEditor(), c.platform == RuntimePlatform::WindowsEditor);
  }
}

}  // namespace
}  // namespace hatchway
