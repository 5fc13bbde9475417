// Script continuations of a host task (loading a scene asynchronously): run once from the frame
// loop after the task has finished, also when added afterwards; a faulted task gives its error.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

class TaskBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every built-in resource before the first load: the engine lists them once.
    host.res.WriteResource("scenes/Level.unity", R"({"objects":[{"name":"Level"}]})");
    // This is valid JSON whose "objects" is a number and not a list, so the file is found but
    // cannot be built into a scene.
    host.res.WriteResource("scenes/Broken.unity", R"({"objects": 3})");
    host.Start("MainManager = {}\nfunction MainManager.Init() end\n");
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  // Continuations run from the frame loop, so nothing is delivered until a test steps the engine
  // here.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.res.engine().Step(1.0f / 60);
  }

  test::ScriptHost host;
  LogCapture log;
};

TEST_F(TaskBindingsTest, TheContinuationRunsOnceAfterTheSceneHasLoaded) {
  ASSERT_EQ(host.Run(R"(
    seen = {}
    task = ResManager.LoadSceneAsync("scenes/Level.unity")
    task:ContinueWith(function(t)
      seen[#seen + 1] = string.format("%s %s %s %s %s", tostring(t == task), tostring(t.IsCompleted),
                                      tostring(t.IsFaulted), tostring(t.Exception), tostring(SceneObject.Find("Level") ~= nil))
    end)
    running = task.IsCompleted
  )"), "");
  // Checks two things in one expression: if the task had already been complete the result would be
  // "true", and otherwise it is the number of calls so far.
  EXPECT_EQ(Eval("running or #seen"), "0");
  Frames(5);
  EXPECT_EQ(Eval("#seen .. ': ' .. seen[1]"), "1: true true false nil true");
}

TEST_F(TaskBindingsTest, AContinuationAddedAfterTheEndRunsOnTheNextFrame) {
  ASSERT_EQ(host.Run("task = ResManager.LoadSceneAsync('scenes/Level.unity'); calls = 0"), "");
  Frames(5);
  ASSERT_EQ(Eval("task.IsCompleted"), "true");
  ASSERT_EQ(host.Run("task:ContinueWith(function() calls = calls + 1 end)"), "");
  // Even on a finished task ContinueWith does not call back at once; the function waits for the
  // next frame. The five later frames show that it is not called again.
  EXPECT_EQ(Eval("calls"), "0");
  Frames(1);
  EXPECT_EQ(Eval("calls"), "1");
  Frames(5);
  EXPECT_EQ(Eval("calls"), "1");
  EXPECT_NE(Eval("task:ContinueWith(nil)").find("bad argument #2"), std::string::npos);
}

TEST_F(TaskBindingsTest, AFaultedTaskGivesItsError) {
  // One path has no file and the other has unusable content, yet both give the same form of
  // message. A faulted task also counts as completed, hence "true true". Clearing `seen` first
  // keeps the first result from passing for the second.
  for (const char* path : {"scenes/Missing.unity", "scenes/Broken.unity"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(host.Run(std::string("seen = nil; ResManager.LoadSceneAsync('") + path +
                       "'):ContinueWith(function(t) seen = tostring(t.IsCompleted) .. ' ' .. tostring(t.IsFaulted) "
                       ".. ' ' .. t.Exception end)"),
              "");
    Frames(3);
    EXPECT_EQ(Eval("seen"), std::string("true true the scene ") + path + " could not be loaded");
  }
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);  // the engine said why, once each
}

// The failing continuation is added first, so the second runs only if the error is contained. It
// must be logged exactly once, with its traceback.
TEST_F(TaskBindingsTest, AFailingContinuationIsLoggedAndTheOthersStillRun) {
  ASSERT_EQ(host.Run(R"(
    later = false
    task = ResManager.LoadSceneAsync("scenes/Level.unity")
    task:ContinueWith(function(t) error("continuation broke") end)
    task:ContinueWith(function(t) later = true end)
  )"), "");
  Frames(5);
  EXPECT_EQ(Eval("later"), "true");
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("continuation broke"), std::string::npos);
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos);
}

}  // namespace
}  // namespace hatchway
