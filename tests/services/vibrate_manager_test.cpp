/*
 * Tests the vibration throttle, the off switch and the failure handling against a scripted Java
 * layer. Start scripts one kind of phone and builds the engine on it, the tests step game time and
 * call Short, and Count then reads the recorded Java calls. The vibrate manager and its Android
 * helper keep static state, so both are reset around every test.
 */
#include "services/vibrate_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/java/java_bridge.h"
#include "support/scripted_java.h"
#include "services/android_utils.h"

namespace hatchway {
namespace {

// Count compares whole strings, so both constants must match the text the scripted Java records,
// down to the arguments.
constexpr const char* kVibrate = "Call android.os.Vibrator.vibrate([0,40], -1)";
constexpr const char* kLookup = "Call android.app.Activity.getSystemService(\"vibrator\")";

// Each value after the first breaks the path to a vibration one step later than the one before it.
enum class Phone { WithVibrator, NoActivity, NoVibratorService, LookupThrows, VibrateThrows };

class VibrateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AndroidUtils::Reset();
    VibrateManager::Reset();
  }
  void TearDown() override {
    engine_.reset();
    AndroidUtils::Reset();
    VibrateManager::Reset();
  }

  // The handlers capture phone by value because java_ keeps them after Start has returned.
  Engine& Start(Phone phone) {
    // With no activity set there is nothing to call getSystemService on, so this phone records no
    // lookup at all.
    if (phone != Phone::NoActivity)
      java_->SetStatic(kPlayerActivityClass, "currentActivity", std::make_shared<JavaObject>("android.app.Activity"));
    java_->AddMethod("android.app.Activity", "getSystemService", [phone](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
      if (phone == Phone::LookupThrows) throw JavaException("java.lang.SecurityException");
      if (phone == Phone::NoVibratorService) return nullptr;
      return std::make_shared<JavaObject>("android.os.Vibrator");
    });
    java_->AddMethod("android.os.Vibrator", "vibrate", [phone](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
      if (phone == Phone::VibrateThrows) throw JavaException("java.lang.SecurityException: VIBRATE");
      return {};
    });
    EngineOptions options;
    options.java = java_;
    engine_ = std::make_unique<Engine>(std::move(options));
    return *engine_;
  }

  long Count(const std::string& call) const { return std::ranges::count(java_->calls(), call); }

  std::shared_ptr<ScriptedJava> java_ = std::make_shared<ScriptedJava>();
  std::unique_ptr<Engine> engine_;
};

TEST_F(VibrateManagerTest, VibratesAtMostOnceATenthOfASecondOfGameTime) {
  auto& engine = Start(Phone::WithVibrator);
  const struct {
    float step;  // before the call; 0: the same frame as the last call
    bool vibrates;
  } calls[] = {
      {0.05f, false},  // less than 0.1 s after start: the last time starts at 0
      {0.05f, true},   // exactly 0.1 s: the test is "at least"
      {0.0f, false},   // the same frame again
      {0.05f, false},
      {0.05f, true},
  };
  // Grows only on rows that should vibrate, so each check covers the running total: 0, 1, 1, 1, 2
  // at about 0.05, 0.1, 0.1, 0.15 and 0.2 s.
  long expected = 0;
  for (const auto& c : calls) {
    if (c.step > 0) engine.Step(c.step);
    VibrateManager::Short();
    expected += c.vibrates;
    EXPECT_EQ(Count(kVibrate), expected) << "at " << Time::time;
  }
  EXPECT_EQ(Count(kLookup), 1);  // the vibrator is looked up once
  EXPECT_TRUE(VibrateManager::enabled);
}

TEST_F(VibrateManagerTest, CallsWhileOffStillMoveTheLastTime) {
  auto& engine = Start(Phone::WithVibrator);
  VibrateManager::enabled = false;
  engine.Step(1.0f);
  VibrateManager::Short();  // accepted: nothing vibrates, the last time moves to 1.0
  EXPECT_EQ(Count(kLookup), 0);

  VibrateManager::enabled = true;
  // Game time is now about 1.05, only 0.05 after the silent call. Had that call left the last time
  // at 0, this one would vibrate.
  engine.Step(0.05f);
  VibrateManager::Short();
  EXPECT_EQ(Count(kVibrate), 0);
  engine.Step(0.05f);
  VibrateManager::Short();
  EXPECT_EQ(Count(kVibrate), 1);
}

TEST_F(VibrateManagerTest, APhoneWithoutAVibratorSwitchesItOffAndIsNotAskedAgain) {
  for (const Phone phone : {Phone::NoActivity, Phone::NoVibratorService, Phone::LookupThrows}) {
    SCOPED_TRACE(static_cast<int>(phone));
    // The framework runs SetUp and TearDown once per test, so each phone needs its own pass
    // through them.
    SetUp();
    // A fresh script drops the previous phone's handlers and starts the counts at 0 again.
    java_ = std::make_shared<ScriptedJava>();
    auto& engine = Start(phone);
    engine.Step(0.1f);
    VibrateManager::Short();
    EXPECT_FALSE(VibrateManager::enabled);

    VibrateManager::enabled = true;  // the game turns it on again: the same result, no new lookup
    engine.Step(0.1f);
    VibrateManager::Short();
    EXPECT_FALSE(VibrateManager::enabled);
    // A lookup that throws is still recorded, so it counts as 1 just like one that returns null.
    EXPECT_EQ(Count(kLookup), phone == Phone::NoActivity ? 0 : 1);
    EXPECT_EQ(Count(kVibrate), 0);
    TearDown();
  }
}

TEST_F(VibrateManagerTest, AFailingVibrationSwitchesItOff) {
  auto& engine = Start(Phone::VibrateThrows);
  engine.Step(0.1f);
  VibrateManager::Short();
  EXPECT_FALSE(VibrateManager::enabled);
  engine.Step(0.1f);
  VibrateManager::Short();
  // The one recorded call is the one that threw; the second Short comes late enough but finds
  // vibration off.
  EXPECT_EQ(Count(kVibrate), 1);
}

}  // namespace
}  // namespace hatchway
