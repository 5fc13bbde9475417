/*
 * Runs small scripts in a script host against the bindings WrapLaunch installs, and checks the
 * effects from C++. Values set on Main beforehand are read by the script, and its writes are read
 * back afterwards. The binding is added before the host starts, since the script uses Main and
 * Loading while starting.
 */
#include <gtest/gtest.h>

#include "launch/loading.h"
#include "launch/main.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/audio_listener.h"
#include "launch/wrap_launch.h"
#include "script/script_runtime_manager.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

TEST(WrapLaunchTest, GameCodeReadsAndWritesMainsSharedStatics) {
  test::ScriptHost host;
  Main::Reset();
  Main::zone = "Europe/Berlin";
  Main::platform = EnumPLATFORM::android;
  ScriptRuntimeManager::hostBindings.push_back(&WrapLaunch);
  host.Start(R"(
    MainManager = {}
    function MainManager.Init()
      assert(Main.zone == "Europe/Berlin", tostring(Main.zone))
      assert(Main.lang_country == nil)
      assert(Main.platform == EnumPLATFORM.android)
      Main.lang_country = "de_de"
      Main.zone = nil
    end
  )");
  // The script's string and its nil both come back: nil empties the optional.
  EXPECT_EQ(Main::lang_country, "de_de");
  EXPECT_EQ(Main::zone, std::nullopt);
  // Run gives back a non-empty text on failure: a string is no EnumPLATFORM value, and lang is no
  // field scripts may set.
  EXPECT_NE(host.Run("Main.platform = 'android'"), "");
  EXPECT_NE(host.Run("Main.lang = 'x'"), "");
  Main::Reset();
}

TEST(WrapLaunchTest, GameCodeTakesTheLoadingScreenDown) {
  test::ScriptHost host;
  LogCapture log;
  ScriptRuntimeManager::hostBindings.push_back(&WrapLaunch);
  SceneObject* canvas = SceneObject::Create("LoadingCanvas");
  auto* listener = canvas->AddComponent<AudioListener>();
  Loading::destroyObjectList = std::vector<Ref<SceneObject>>{canvas};
  // A Ref reads as false once its object is destroyed, so it can be tested where the raw canvas
  // pointer could not.
  Ref<SceneObject> screen = canvas;
  host.Start("MainManager = {}\nfunction MainManager.Init() Loading.RemoveAudioListener(); Loading.ClearLoading() end\n");
  EXPECT_FALSE(listener->enabled);
  EXPECT_FALSE(Loading::destroyObjectList);
  host.res.Step(10);
  EXPECT_FALSE(screen);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
  Loading::Reset();
}

}  // namespace
}  // namespace hatchway
