#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/services/test_store.h"
#include "platform/ui/ui_components.h"
#include "resources/res_manager.h"
#include "support/script_host.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

// The reference for game teams.
std::string Reference() {
  std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/docs/game-module-api.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The nth Lua block (from 0) of the reference.
std::string ExampleModule(int n = 0) {
  const std::string doc = Reference();
  std::size_t begin = std::string::npos, from = 0;
  for (int i = 0; i <= n; ++i, from = begin + 7)
    if ((begin = doc.find("```lua\n", from)) == std::string::npos) return "";
  const auto end = doc.find("```", begin + 7);
  if (end == std::string::npos) return "";
  return doc.substr(begin + 7, end - begin - 7);
}

// The first Lua block after the heading.
std::string ExampleUnder(const std::string& heading) {
  const std::string doc = Reference();
  const auto at = doc.find("\n" + heading + "\n");
  if (at == std::string::npos) return "";
  const auto begin = doc.find("```lua\n", at);
  const auto end = begin == std::string::npos ? begin : doc.find("```", begin + 7);
  if (end == std::string::npos) return "";
  return doc.substr(begin + 7, end - begin - 7);
}

TEST(ApiReferenceTest, TheExampleModuleRunsAsWritten) {
  const std::string module = ExampleModule();
  ASSERT_FALSE(module.empty());
  test::ScriptHost host;
  LogCapture log;
  host.Start(module);
  host.res.Step(4 * 63);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: starting in 3"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: starting in 1"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: could not load the text"));
  bool went = false;
  for (const auto& line : log.Texts(LogLevel::Info)) went = went || line.rfind("Example: go at ", 0) == 0;
  EXPECT_TRUE(went);
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(ApiReferenceTest, TheExampleOfEachKindOfAdaptorRunsAsWritten) {
  const std::string module = ExampleModule(1);
  ASSERT_FALSE(module.empty());
  test::ScriptHost host;
  auto store = std::make_shared<TestStore>(TestStoreConfig{}, nullptr);
  host.res.engine().services.purchasing = store;
  LogCapture log;
  host.Start(module);
  host.res.Step(2 * 63);
  for (const char* line : {"Example: awake on Ship", "Example: turned 30 frames", "Example: store ready",
                           "Example: bought coins_100", "Example: half a second later, "}) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  }
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(ApiReferenceTest, TheExampleOfTasksRestoresAndElementEventsRunsAsWritten) {
  const std::string module = ExampleModule(2);
  ASSERT_FALSE(module.empty());
  RegisterUiComponents();
  test::ScriptHost host;
  host.res.WriteResource("scenes/Level.unity", R"({"objects":[{"name":"Level"}]})");
  TestStoreConfig config;
  config.initDelay = config.purchaseDelay = 0.1f;
  config.owned = {"coins_100", "no_ads"};
  host.res.engine().services.purchasing = std::make_shared<TestStore>(config, nullptr);
  LogCapture log;
  host.Start(module);
  host.res.Step(63);
  for (const char* line : {"Example: sound on", "Example: level loaded", "Example: owned no_ads", "Example: restore done"}) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  }
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Example: sound off"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Example: owned coins_100"));
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(ApiReferenceTest, TheExampleOfSettingsPauseAndTheCatalogueRunsAsWritten) {
  const std::string module = ExampleUnder("## Settings, the player's return and the catalogue");
  ASSERT_FALSE(module.empty());
  test::ScriptHost host({.prefs = true});
  LogCapture log;
  ResManager::Init();  // the download queue, as the boot starts it
  host.Start(module);
  host.Run("MainManager.Init()");  // the next run of the game
  host.res.engine().SetInBackground(true);
  host.res.engine().SetInBackground(false);
  test::StepUntil(host.res.engine(), [&] { return log.Contains(LogLevel::Info, "Example: no news"); });
  for (const char* line : {"Example: start 1, music on", "Example: start 2, music on", "Example: 1 assets in bundles",
                           "Example: paused", "Example: back", "Example: no news", "Example: loaded 100%"}) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  }
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

// The demo's game module against a catalogue that holds only itself: it starts, its routines
// run, and the loads it cannot make end in its own log lines. The test engine has no
// preferences store, so counting ads fails in the routine that plays one: the only script error.
TEST(ApiReferenceTest, TheDemoModuleStartsAndRunsItsRoutines) {
  std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/demo/content/resources/dll.bytes");
  std::stringstream module;
  module << in.rdbuf();
  test::ScriptHost host;
  LogCapture log;
  host.Start(module.str());
  host.res.Step(2 * 63);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager: the Lua game has started on ?"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager: bonus failed to load"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager: running, frame 64"));
  for (const auto& line : log.Texts(LogLevel::Error)) {
    if (line.find("traceback") == std::string::npos) continue;
    EXPECT_EQ(line.rfind("this engine was built without a preferences store\nstack traceback:", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace hatchway
