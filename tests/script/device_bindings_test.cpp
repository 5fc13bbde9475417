// The preferences store, the pause handlers, vibration and the device's identity as Lua code
// reaches them: values, nil and bad types crossing between Lua and C++.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/java/desktop_java.h"
#include "platform/storage/prefs.h"
#include "services/vibrate_manager.h"
#include "support/scoped_env.h"
#include "support/script_host.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

constexpr const char* kModule = "MainManager = {}\nfunction MainManager.Init() end\n";

// VibrateManager keeps static state, so it is reset before and after each test; otherwise the
// switch-off in one test would silence the next. The time zone and locale are set before the host
// starts the module.
class DeviceBindingsTest : public ::testing::Test {
 protected:
  DeviceBindingsTest() {
    etc.Write("timezone", "Asia/Tokyo\n");
    env.Set("LC_ALL", "pt_BR.UTF-8");
    VibrateManager::Reset();
    host.Start(kModule);
  }
  ~DeviceBindingsTest() override { VibrateManager::Reset(); }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  Prefs& prefs() { return host.res.engine().prefs(); }

  // etc and vibrations must be declared before host: its initializer reads etc.path(), and the
  // callback given to DesktopJava writes to vibrations. Members are destroyed in reverse order, so
  // the host goes before both.
  test::TempDir etc;
  test::ScopedEnv env;
  std::vector<std::vector<std::int64_t>> vibrations;
  test::ScriptHost host{{.prefs = true, .java = std::make_shared<DesktopJava>(
                                            etc.path(), [this](const std::vector<std::int64_t>& pattern, std::int32_t) {
                                              vibrations.push_back(pattern);
                                            })}};
  LogCapture log;
};

TEST_F(DeviceBindingsTest, PrefsReadsAndWritesTheLaunchersStore) {
  prefs().SetInt("SETTING_BGMUSIC", 0);
  prefs().SetString("LANG", "zh_CN");
  // The stored 0 must win over the default 1, so a zero is not taken for an absent key. The
  // smallest 32-bit integer and a string with a zero byte test the edges of what is kept, and
  // deleting a key that was never there is no error.
  ASSERT_EQ(host.Run(R"(
    music = Prefs.GetInt("SETTING_BGMUSIC", 1)
    lang = Prefs.GetString("LANG")
    Prefs.SetInt("best", -2147483648)
    Prefs.SetString("name", "玩家\0one")
    Prefs.DeleteKey("LANG")
    Prefs.DeleteKey("never there")
  )"), "");
  EXPECT_EQ(Eval("music"), "0");
  EXPECT_EQ(Eval("lang"), "zh_CN");
  EXPECT_EQ(prefs().GetInt("best"), INT32_MIN);
  // The length is given because a plain literal would end at the zero byte. It is 10 bytes: two
  // characters of 3 bytes in UTF-8, the zero byte and "one".
  EXPECT_EQ(prefs().GetString("name"), std::string("玩家\0one", 10));
  EXPECT_FALSE(prefs().HasKey("LANG"));
  const struct {
    const char* expr;
    const char* value;
  } reads[] = {
      {"Prefs.GetInt('absent')", "0"},
      {"Prefs.GetInt('absent', 7)", "7"},
      {"Prefs.GetInt('name', 7)", "7"},  // a string read as an integer gives the default
      {"Prefs.GetString('absent')", ""},
      {"Prefs.GetString('absent', 'x')", "x"},
      {"Prefs.GetString('best', 'x')", "x"},
      {"math.type(Prefs.GetInt('best'))", "integer"},
      {"Prefs.HasKey('best')", "true"},
      {"Prefs.HasKey('LANG')", "false"},
      {"#Prefs.GetString('name')", "10"},
  };
  // Here "best" holds an integer and "name" a string, so asking for either as the other type gives
  // the default, just as an absent key does.
  for (const auto& r : reads) EXPECT_EQ(Eval(r.expr), r.value) << r.expr;
}

TEST_F(DeviceBindingsTest, PrefsRefusesWhatTheStoreCannotHoldWithoutWriting) {
  // 2147483648 is a valid Lua integer but one more than 32 bits can hold. The string '3' is
  // refused too, though Lua itself would turn it into a number in arithmetic.
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"Prefs.SetInt('n', 2147483648)", "bad argument #2 (integer from -2147483648 to 2147483647 expected"},
      {"Prefs.SetInt('n', 1.5)", "bad argument #2 (integer expected"},
      {"Prefs.SetInt('n', '3')", "bad argument #2 (integer expected"},
      {"Prefs.SetInt('n')", "bad argument #2"},
      {"Prefs.SetString('n', 3)", "bad argument #2 (string expected"},
      {"Prefs.SetString(nil, 'v')", "bad argument #1 (string expected"},
      {"Prefs.GetInt('n', 'x')", "bad argument #2 (integer expected"},
      {"Prefs.HasKey()", "bad argument #1 (string expected"},
  };
  // The Run in the message is evaluated only if the check fails.
  for (const auto& c : cases) EXPECT_NE(host.Run(c.call).find(c.error), std::string::npos) << c.call << ": " << host.Run(c.call);
  EXPECT_FALSE(prefs().HasKey("n"));
  // No failed write is counted, so the bad values were turned away before they reached the store.
  EXPECT_EQ(prefs().failedWrites(), 0u);
}

TEST_F(DeviceBindingsTest, AWriteTheStoreRefusesIsAnErrorLineCountedForTheRunAndTheScriptGoesOn) {
  // Another connection makes every change fail, as a read-only or locked file would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((host.res.persistent() / kPrefsFileName).c_str(), &other), SQLITE_OK);
  // The trigger is kept in the database file itself, so it still works after the connection that
  // made it is closed.
  ASSERT_EQ(sqlite3_exec(other, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  // The empty result shows that the refused write raised no Lua error: the statement after it ran
  // and found no key.
  ASSERT_EQ(host.Run("Prefs.SetString('save', 'level 3'); after = Prefs.HasKey('save')"), "");
  EXPECT_EQ(Eval("after"), "false");
  EXPECT_EQ(prefs().failedWrites(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot write save: refused"));
}

TEST_F(DeviceBindingsTest, PauseHandlersHearEachChangeOfTheBackgroundOnceAsABoolean) {
  ASSERT_EQ(host.Run(R"(
    heard = {}
    function onPause(paused) heard[#heard + 1] = type(paused) .. ":" .. tostring(paused) end
    CoroutineManager.AddApplicationPauseHandler(onPause)
    CoroutineManager.AddApplicationPauseHandler(function(p) heard[#heard + 1] = "second" end)
  )"), "");
  auto& engine = host.res.engine();
  const auto feed = [&](PointerInput::Action a) {
    PointerInput input;
    input.action = a;
    engine.Feed(input);
  };
  feed(PointerInput::Action::Pause);
  feed(PointerInput::Action::Pause);  // already in the background
  feed(PointerInput::Action::Resume);
  // Three inputs make two changes, and each change reaches both handlers in the order they were
  // added, which gives four entries. The repeated Pause adds none.
  EXPECT_EQ(Eval("table.concat(heard, ' ')"), "boolean:true second boolean:false second");
  // Removal goes by the function value, which is why onPause is a named global. The engine is in
  // front again after Resume, so the next Pause is a change and reaches the handler that is left.
  ASSERT_EQ(host.Run("CoroutineManager.RemoveApplicationPauseHandler(onPause); heard = {}"), "");
  feed(PointerInput::Action::Pause);
  EXPECT_EQ(Eval("table.concat(heard, ' ')"), "second");
  EXPECT_NE(host.Run("CoroutineManager.AddApplicationPauseHandler(42)").find("bad argument #1"), std::string::npos);
}

TEST_F(DeviceBindingsTest, VibrationIsThrottledOnGameTimeAndSwitchedOffFromLua) {
  host.res.Step(10);  // past the first tenth of a second
  ASSERT_EQ(host.Run("VibrateManager.Short(); VibrateManager.Short()"), "");  // the second within 0.1 s
  EXPECT_EQ(vibrations, (std::vector<std::vector<std::int64_t>>{{0, 40}}));
  // Seven frames carry the clock past the 0.1 s limit, so the silence that follows comes from the
  // switch and not from the throttle.
  host.res.Step(7);
  ASSERT_EQ(host.Run("VibrateManager.enabled = false; VibrateManager.Short()"), "");
  EXPECT_EQ(vibrations.size(), 1u);
  EXPECT_EQ(Eval("VibrateManager.enabled"), "false");
  // Lua would treat 1 as true in a condition, but the property takes only booleans, and the
  // refused value leaves the switch off.
  EXPECT_NE(host.Run("VibrateManager.enabled = 1").find("boolean expected"), std::string::npos);
  EXPECT_EQ(Eval("VibrateManager.enabled"), "false");
}

TEST_F(DeviceBindingsTest, TheDevicesIdentityReachesLuaAsStrings) {
  // LC_ALL was "pt_BR.UTF-8": the encoding is dropped and the rest put in lower case.
  EXPECT_EQ(Eval("DeviceUtils.GetCountryCode()"), "pt_br");
  // The name comes from the time zone file without its closing line break.
  EXPECT_EQ(Eval("DeviceUtils.GetTimezoneName()"), "Asia/Tokyo");
  EXPECT_EQ(Eval("CommonUtil.IsWindowsEditor()"), "false");
  EXPECT_EQ(Eval("CommonUtil.IsReleaseApk()"), "false");  // not on Android
  // Without an advertising id, one made once and kept in the store.
  const std::string id = Eval("CommonUtil.GetUserId()");
  EXPECT_EQ(Eval("CommonUtil.GetUserId()"), id);
  EXPECT_EQ(Eval("type(CommonUtil.GetUserId())"), "string");
  // Lua and C++ read one store, so the id kept under user_id is the same from both sides.
  EXPECT_EQ(prefs().GetString("user_id"), id);
  EXPECT_EQ(Eval("Prefs.GetString('user_id')"), id);
}

}  // namespace
}  // namespace hatchway
