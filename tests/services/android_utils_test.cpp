/*
 * Checks that the current Android activity is looked up through Java once and then remembered,
 * even when the lookup found nothing. The scripted Java bridge logs its calls, so the tests can
 * tell a cached answer from a fresh one.
 */
#include "services/android_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "support/scripted_java.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;

class AndroidUtilsTest : public ::testing::Test {
 protected:
  AndroidUtilsTest() {
    // The remembered result is static and would carry over from one test to the next, so it is
    // reset here and again in the destructor.
    AndroidUtils::Reset();
    EngineOptions options;
    options.java = java;
    engine.emplace(std::move(options));
  }
  ~AndroidUtilsTest() override { AndroidUtils::Reset(); }

  std::shared_ptr<ScriptedJava> java = std::make_shared<ScriptedJava>();
  std::optional<Engine> engine;
};

TEST_F(AndroidUtilsTest, LooksTheActivityUpOnTheFirstReadOnly) {
  auto activity = std::make_shared<JavaObject>("android.app.Activity");
  java->SetStatic(kPlayerActivityClass, "currentActivity", activity);
  EXPECT_EQ(AndroidUtils::currentActivity(), activity);
  EXPECT_EQ(AndroidUtils::currentActivity(), activity);
  EXPECT_THAT(java->calls(), ElementsAre("FindClass com.hatchway.player.PlayerActivity",
                                         "GetStatic com.hatchway.player.PlayerActivity.currentActivity",
                                         "Release class com.hatchway.player.PlayerActivity"));
}

TEST_F(AndroidUtilsTest, AFailedFirstLookupIsNotRetried) {
  EXPECT_EQ(AndroidUtils::currentActivity(), nullptr);
  EXPECT_FALSE(AndroidUtils::isCheckCurrentActivity);
  java->SetStatic(kPlayerActivityClass, "currentActivity", std::make_shared<JavaObject>("android.app.Activity"));
  // Drops the calls of the failed lookup, so that an empty log below speaks for the second read
  // alone.
  java->ClearCalls();
  EXPECT_EQ(AndroidUtils::currentActivity(), nullptr);
  EXPECT_TRUE(java->calls().empty());
}

}  // namespace
}  // namespace hatchway
