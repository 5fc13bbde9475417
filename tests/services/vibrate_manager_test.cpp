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

  Engine& Start() {
    java_->SetStatic(kPlayerActivityClass, "currentActivity", std::make_shared<JavaObject>("android.app.Activity"));
    java_->AddMethod("android.app.Activity", "getSystemService", [](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
      return std::make_shared<JavaObject>("android.os.Vibrator");
    });
    java_->AddMethod("android.os.Vibrator", "vibrate", [](const JavaObjectPtr&, const JavaArgs&) -> JavaValue {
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
  auto& engine = Start();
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
  auto& engine = Start();
  VibrateManager::enabled = false;
  engine.Step(1.0f);
  VibrateManager::Short();  // accepted: nothing vibrates, the last time moves to 1.0
  EXPECT_EQ(Count(kLookup), 0);

  VibrateManager::enabled = true;
  engine.Step(0.05f);
  VibrateManager::Short();
  EXPECT_EQ(Count(kVibrate), 0);
  engine.Step(0.05f);
  VibrateManager::Short();
  EXPECT_EQ(Count(kVibrate), 1);
}

// Phones without a usable vibrator: phone_cases_test.cpp, on every kind of phone.

}  // namespace
}  // namespace hatchway
