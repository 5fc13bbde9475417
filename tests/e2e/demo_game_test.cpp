// The demo game played past its start: its script component, a tap on its shop button and one on
// its sound toggle, and a test purchase, against the packed demo content served by hatchway-serve.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "e2e/served_content.h"

namespace hatchway::test {
namespace {

bool Logged(const BootRun& run, const std::string& text) { return run.out.find(text) != std::string::npos; }

TEST(DemoGameTest, ItsScriptComponentUpdatesItsButtonAndToggleHearTapsAndATestPurchaseCompletes) {
  const auto& content = PackedContent::Demo();
  ServeProcess serve(content.content());
  PlayerFolders player(content);
  player.ListServers({serve.url()});
  // The shop button is 400 x 160 at 500 pixels below the middle of the 1080 x 1920 screen; the
  // second tap is beside it; the sound toggle, on, is 750 pixels below the middle.
  const auto input = player.persistent().parent_path() / "taps.txt";
  std::ofstream(input) << "5 tap 540 460\n+0.5 tap 100 1800\n+0.5 tap 540 210\n";

  const BootRun run = player.Play(7, {"--input", input.string()});
  ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_TRUE(Logged(run, "MainManager: spinner started on Logo")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: spinner updated 60 frames and ")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: shop button clicked at 540,460")) << run.out << run.err;
  EXPECT_FALSE(Logged(run, "clicked at 100,1800")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: sound off")) << run.out;
  EXPECT_FALSE(Logged(run, "MainManager: sound on")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: store ready with 2 products")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: purchase complete: coins_100 test-1")) << run.out;

  std::vector<std::string> store;
  std::ifstream events(player.persistent() / "events.jsonl");
  for (std::string line; std::getline(events, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "store") store.push_back(j["step"].get<std::string>());
  }
  EXPECT_EQ(store, (std::vector<std::string>{"initialize", "initialized", "purchase", "purchased", "completed"}));
}

// What the demo's pause handler reported, and the sound toggle's changes, in order.
std::vector<std::string> PausesAndSound(const BootRun& run) {
  std::vector<std::string> out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line == "MainManager: paused") out.push_back("paused");
    if (line == "MainManager: back from the background") out.push_back("back");
    if (line.rfind("MainManager: sound ", 0) == 0) out.push_back(line.substr(line.find("sound")));
  }
  return out;
}

// The steps of the test ad network's shows, by format.
std::vector<std::string> Shows(const PlayerFolders& player) {
  std::vector<std::string> out;
  std::ifstream events(player.persistent() / "events.jsonl");
  for (std::string line; std::getline(events, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "adNetwork" && j["step"] == "show") out.push_back(j["format"].get<std::string>());
  }
  return out;
}

// The sound toggle switched off, the app sent to the background and back by the input script,
// then a second start on the same device: the setting comes back from the preferences store. The
// full-screen ads send the app to the background as well; the app-open ad shows on the player's
// return, not on the return from the rewarded ad.
TEST(DemoGameTest, ItsMusicSettingOutlivesTheRunAndItsPauseHandlerHearsThePlayerLeaveAndReturn) {
  const auto& content = PackedContent::Demo();
  ServeProcess serve(content.content());
  PlayerFolders player(content);
  player.ListServers({serve.url()});
  const auto dir = player.persistent().parent_path();
  std::ofstream(dir / "ads.json") << R"({"initDelay": 0.1, "loadDelay": 0.2, "rewardTime": 0.3, "closeTime": 0.5})";
  std::ofstream(dir / "input.txt") << "4 tap 540 210\n+0.5 pause\n+0.5 pause\n+0.5 resume\n";

  const BootRun first =
      player.Play(7, {"--input", (dir / "input.txt").string(), "--ads", (dir / "ads.json").string()});
  ASSERT_EQ(first.exitCode, std::optional<int>(0)) << first.out << first.err;
  EXPECT_FALSE(Logged(first, ", as saved")) << first.out;
  EXPECT_TRUE(Logged(first, "MainManager: rewarded ad FINISHED")) << first.out;
  // The rewarded ad's screen; the tap; the player leaves (twice, one pause) and comes back; the
  // app-open ad's screen.
  EXPECT_EQ(PausesAndSound(first), (std::vector<std::string>{"paused", "back", "sound off", "paused", "back", "paused", "back"}))
      << first.out;
  EXPECT_EQ(Shows(player), (std::vector<std::string>{"rewarded", "appOpen"}));

  const BootRun second = player.Play(5, {"--ads", (dir / "ads.json").string()});
  ASSERT_EQ(second.exitCode, std::optional<int>(0)) << second.out << second.err;
  EXPECT_TRUE(Logged(second, "MainManager: music off, as saved")) << second.out;
  EXPECT_FALSE(Logged(second, "MainManager: sound")) << second.out;  // set before anyone listens
}

}  // namespace
}  // namespace hatchway::test
