#pragma once
// The loading screen of the demo's own scene data, on the virtual clock, with a real prefs file,
// the desktop Java bridge reading the locale from the environment, and a loopback server for
// bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launch/launch_components.h"
#include "launch/loading.h"
#include "launch/main.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_data.h"
#include "platform/java/desktop_java.h"
#include "platform/net/http_client.h"
#include "platform/storage/prefs.h"
#include "platform/ui/text.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"
#include "support/loading_screen.h"
#include "support/loopback_http_server.h"
#include "support/scoped_env.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

namespace hatchway::test {

constexpr float kFrame = 1.0f / 64;  // sums of frame times stay exact

// The steps the component keeps to itself, for tests that take them one by one.
struct ProbedLoading : Loading {
  using Loading::GetStr;
  using Loading::UpdatePercent;
};

class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLaunchComponents();
    ComponentRegistry::Register<ProbedLoading>("Loading");
    env.Set("LC_ALL", "en_US.UTF-8");
  }
  void TearDown() override {
    ResManager::Reset();
    engine.reset();
    CoroutineManager::Reset();
    Loading::Reset();
    Main::Reset();
    RegisterLaunchComponents();
  }

  // The screen started (its first frame run) with a device locale and what "LANG" holds.
  ProbedLoading& Start(const std::string& locale = "en_US.UTF-8", const std::optional<std::string>& stored = {},
                       nlohmann::json scene = LoadingScreenData()) {
    ProbedLoading& screen = Load(locale, stored, std::move(scene));
    engine->Step(kFrame);
    return screen;
  }
  // The same before its first frame: the screen's objects exist, nothing has started.
  ProbedLoading& Load(const std::string& locale = "en_US.UTF-8", const std::optional<std::string>& stored = {},
                      nlohmann::json scene = LoadingScreenData()) {
    engine.reset();
    env.Set("LC_ALL", locale);
    EngineOptions o;
    o.app.dataPath = std::filesystem::path(HATCHWAY_SOURCE_DIR) / "demo" / "data";
    o.app.streamingAssetsPath = tmp / "package";
    o.app.persistentDataPath = tmp / "persistent";
    std::filesystem::create_directories(tmp / "persistent");
    o.http = std::make_shared<HttpClient>();
    o.prefs = std::make_shared<Prefs>(tmp / ("prefs" + std::to_string(++runs) + ".sqlite"));
    if (stored) o.prefs->SetString("LANG", *stored);
    o.java = std::make_shared<DesktopJava>();
    engine = std::make_unique<Engine>(std::move(o));
    engine->scenes.AddScene("LoadingScreen", std::move(scene), "LoadingScene.json", SceneOrigin::BuiltIn);
    EXPECT_TRUE(engine->scenes.LoadScene("LoadingScreen"));
    return *static_cast<ProbedLoading*>(SceneObject::Find("Loading")->GetComponent<Loading>());
  }

  void Step(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine->Step(kFrame);
  }
  // Frames with a little real time between them, for downloads on the network thread.
  bool StepUntil(const std::function<bool()>& done) { return hatchway::test::StepUntil(*engine, done, kFrame); }

  static bool Visible(const char* child) {
    return SceneObject::Find("LoadingCanvas/Loading")->transform()->Find(child)->gameObject()->activeInHierarchy();
  }
  // The text of a child of "Loading", or "-" while it is hidden.
  static std::string Shown(const char* child) {
    auto* node = SceneObject::Find("LoadingCanvas/Loading")->transform()->Find(child);
    return Visible(child) ? node->gameObject()->GetComponent<Text>()->text : "-";
  }
  static bool RetryShown() { return Visible("TextError") && Visible("Button") && !Visible("TextTips"); }

  // A catalogue of bundles of 300 bytes each, served by the loopback server.
  void Catalogue(const std::vector<std::string>& files) {
    std::vector<std::string> lines;
    for (const auto& f : files) lines.insert(lines.end(), {f, "Assets/Resources/" + f + ".txt", "300", "0", ""});
    ResManager::Init();
    ASSERT_TRUE(ResManager::PrepareForAb(server.Url(""), lines, {}));
  }

  // Runs the screen's Run on the scheduler and follows the percentage from there on.
  RoutineHandle Run(Loading& screen) {
    auto handle = CoroutineManager::AddCoroutine(screen.Run());
    engine->AddFrameHook([this](float) {
      const std::string now = Shown("TextPercent");
      if (percents.empty() || percents.back() != now) percents.push_back(now);
    });
    return handle;
  }

  ScopedEnv env;
  TempDir tmp;
  LoopbackHttpServer server;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> percents;
  LogCapture log;
  int runs = 0;
};

}  // namespace hatchway::test
