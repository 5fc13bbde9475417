#pragma once
// An engine on a virtual clock with the built-in loading scene, a package folder of the test's
// own, a real prefs file, the real HTTP client (file:// reads) and the desktop services writing
// their events log.
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/file_text.h"
#include "launch/builtin_game_code.h"
#include "launch/launch_components.h"
#include "launch/loading.h"
#include "launch/main.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "support/scripted_java.h"
#include "platform/engine/scene_object.h"
#include "platform/net/http_client.h"
#include "platform/ui/button.h"
#include "platform/services/desktop_services.h"
#include "platform/services/events_log.h"
#include "platform/storage/prefs.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"
#include "services/time_manager.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

namespace hatchway::test {

class BootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tmp / "package");
    std::filesystem::create_directories(tmp / "persistent");
    RegisterLaunchComponents();
    // The network clock asks a closed loopback port, never the public servers.
    TimeManager::hostAry = {"127.0.0.1", "127.0.0.1"};
    TimeManager::port = 9;
    BuiltinGameCode::Register("MainManager", "Init", [this] { ++gameStarts; });
  }

  void TearDown() override {
    engine.reset();
    events.reset();
    BuiltinGameCode::Clear();
    CoroutineManager::Reset();
    ResManager::Reset();
    TimeManager::Reset();
    Main::Reset();
    Loading::Reset();
  }

  // Builds the engine; the wall clock starts at the given local time of day.
  Engine& Start(std::tm localTime = Noon()) {
    EngineOptions o;
    o.clockStart = std::chrono::system_clock::from_time_t(std::mktime(&localTime)) + millis;
    o.app.dataPath = std::filesystem::path(HATCHWAY_SOURCE_DIR) / "demo" / "data";
    o.app.streamingAssetsPath = tmp / "package";
    o.app.persistentDataPath = tmp / "persistent";
    o.http = std::make_shared<HttpClient>();
    o.prefs = std::make_shared<Prefs>(tmp / "persistent" / kPrefsFileName);
    o.java = std::make_shared<ScriptedJava>();
    events = std::make_shared<EventsLog>(tmp / "persistent" / kEventsLogFileName);
    o.services = MakeDesktopServices(events);
    engine = std::make_unique<Engine>(std::move(o));
    return *engine;
  }

  static std::tm Noon() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return t;
  }

  // Steps frames until done() or the limit; file:// reads finish on the network thread, so
  // frames are spaced by a little real time.
  bool StepUntil(const std::function<bool()>& done) { return test::StepUntil(*engine, done, 1.0f / 60); }

  void WritePackageFile(const std::string& name, const std::string& text) { tmp.Write("package/" + name, text); }

  // What a release build reports: Android, a package identifier without a "v_" part.
  void MakeRelease() {
    engine->app.platform = RuntimePlatform::Android;
    engine->app.identifier = "com.hatchway.game";
  }

  // A Main on a bare object without its start sequence, listing the given servers, the first
  // one in use, as InitHttp leaves it.
  Main& BareMain(const std::vector<std::string>& servers) {
    auto* main = SceneObject::Create("Launcher")->AddComponent<Main>();
    main->enabled = false;
    main->httpUrlList = servers;
    if (!servers.empty()) main->httpUrl = servers.front();
    return *main;
  }

  // Runs one of main's routines to its end.
  bool RunToEnd(Main& main, Routine routine) {
    auto h = main.StartCoroutine(std::move(routine));
    return StepUntil([&] { return h.done(); });
  }

  // The scene's loading screen, or null.
  static Loading* FindLoading() {
    auto* obj = SceneObject::Find("Loading");
    return obj ? obj->GetComponent<Loading>() : nullptr;
  }

  // Whether the scene's retry screen shows.
  static bool RetryShown() {
    Loading* l = FindLoading();
    return l && l->button && l->button->isActiveAndEnabled();
  }

  // Waits for the retry screen and taps its button.
  bool TapRetryWhenShown() {
    if (!StepUntil(RetryShown)) return false;
    FindLoading()->button->Click();
    return true;
  }

  // The analytics event ids of the events log, in order.
  std::vector<std::string> AnalyticsIds() const {
    std::vector<std::string> ids;
    for (const auto& line : Events()) {
      auto event = nlohmann::json::parse(line);
      if (event.value("kind", "") == "analytics") ids.push_back(event.value("id", ""));
    }
    return ids;
  }

  std::vector<std::string> Events() const { return ReadLines(tmp / "persistent" / kEventsLogFileName); }

  TempDir tmp;
  std::chrono::milliseconds millis{0};
  std::shared_ptr<EventsLog> events;
  std::unique_ptr<Engine> engine;
  int gameStarts = 0;
  LogCapture log;
};

}  // namespace hatchway::test
