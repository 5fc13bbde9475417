/*
 * Builds a scene from two objects of the demo's loading scene plus a launcher, loads it in a new
 * engine and steps that engine by fixed frames. The constructor runs one frame before it looks up
 * the Loading component, which is then kept as a plain pointer that does not own it.
 */
#include "support/loading_screen.h"

#include <fstream>

#include "launch/launch_components.h"
#include "launch/main.h"
#include "platform/java/desktop_java.h"
#include "platform/storage/prefs.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"

namespace hatchway::test {

namespace {
constexpr float kFrame = 1.0f / 64;
}  // namespace

nlohmann::json LoadingScreenData() {
  std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/demo/data/resources/scenes/LoadingScene.json");
  const auto all = nlohmann::json::parse(in);
  auto objects = nlohmann::json::array({{{"name", "Launcher"}, {"components", {{{"type", "CoroutineManager"}}}}}});
  for (const auto& o : all["objects"])
    if (o["name"] == "LoadingCamera" || o["name"] == "LoadingCanvas") objects.push_back(o);
  return {{"objects", objects}};
}

LoadingScreen::LoadingScreen(const std::string& lang, Screen screen) {
  RegisterLaunchComponents();
  EngineOptions o;
  o.screen = screen;
  o.app.dataPath = std::filesystem::path(HATCHWAY_SOURCE_DIR) / "demo" / "data";
  o.app.persistentDataPath = tmp_.path();
  o.prefs = std::make_shared<Prefs>(tmp_ / "prefs.sqlite");
  // Set before the options are moved into the engine, so the language is in place for the first
  // frame.
  o.prefs->SetString("LANG", lang);
  o.java = std::make_shared<DesktopJava>();
  engine_ = std::make_unique<Engine>(std::move(o));
  engine_->scenes.AddScene("LoadingScreen", LoadingScreenData(), "LoadingScene.json", SceneOrigin::BuiltIn);
  if (!engine_->scenes.LoadScene("LoadingScreen")) throw std::runtime_error("the loading screen did not load");
  engine_->Step(kFrame);
  loading_ = SceneObject::Find("Loading")->GetComponent<Loading>();
}

// ResManager is reset while the engine still exists, the other statics after it has gone.
LoadingScreen::~LoadingScreen() {
  ResManager::Reset();
  engine_.reset();
  CoroutineManager::Reset();
  Loading::Reset();
  Main::Reset();
}

// Rounds up to whole frames: 0.1 s is 6.4 frames, so 7 run. 1/64 is exact in binary, so 0.5 s
// gives exactly 32.
void LoadingScreen::Step(float seconds) {
  for (float t = 0; t < seconds; t += kFrame) engine_->Step(kFrame);
}

void LoadingScreen::ShowRetry() {
  CoroutineManager::AddCoroutine(loading_->ShowRetry());
  engine_->Step(kFrame);
}

}  // namespace hatchway::test
