// The demo game played past its start: its script component, a tap on its shop button and one on
// its sound toggle, its list of offers clipped to its scroll view, the reward panel made from a
// prefab of a bundle, and a test purchase, against the packed demo content served by
// hatchway-serve.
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
  // second tap is beside it; the sound toggle, on, is 750 pixels below the middle. The offers'
  // view spans y 1360 to 1760: its fourth row hangs just below it at first, where the fourth tap
  // falls; the fifth is on the first row; then the wheel brings the fourth and fifth rows into
  // view. The reward panel's close button is 150 pixels below the middle.
  const auto input = player.persistent().parent_path() / "taps.txt";
  std::ofstream(input) << "5 tap 540 460\n+0.5 tap 100 1800\n+0.5 tap 540 210\n+0.5 tap 540 1300\n"
                          "+0.1 tap 540 1690\n+0.4 wheel 540 1560 0 -5\n+0.3 tap 540 810\n";
  TempDir ads;
  ads.Write("ads.json", R"({"initDelay": 0.1, "loadDelay": 0.2, "rewardTime": 0.3, "closeTime": 0.5})");

  const BootRun run = player.Play(8, {"--input", input.string(), "--ads", (ads / "ads.json").string()});
  ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_TRUE(Logged(run, "MainManager: spinner started on Logo")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: spinner updated 60 frames and ")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: shop button clicked at 540,460")) << run.out << run.err;
  EXPECT_FALSE(Logged(run, "clicked at 100,1800")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: sound off")) << run.out;
  EXPECT_FALSE(Logged(run, "MainManager: sound on")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: store ready with 2 products")) << run.out;
  EXPECT_TRUE(Logged(run, "MainManager: purchase complete: coins_100 test-1")) << run.out;

  // The offers: three rows in view, the rest clipped until the wheel scrolls them in; a tap
  // below the view reaches no row.
  EXPECT_TRUE(Logged(run, "MainManager: offers list of 6 rows, 10 apart")) << run.out;
  const auto third = run.out.find("screen text Canvas/Offers/List/Offer3/Label: 3. 600 coins");
  const auto fourth = run.out.find("screen text Canvas/Offers/List/Offer4/Label: 4. 1500 coins");
  const auto tapped = run.out.find("MainManager: offer 1 tapped");
  EXPECT_NE(third, std::string::npos) << run.out;
  EXPECT_NE(tapped, std::string::npos) << run.out;
  EXPECT_GT(fourth, tapped) << run.out;  // only once scrolled
  EXPECT_NE(run.out.find("screen text Canvas/Offers/List/Offer5/Label: 5. No ads"), std::string::npos) << run.out;
  EXPECT_FALSE(Logged(run, "Offer6/Label")) << run.out;
  EXPECT_FALSE(Logged(run, "MainManager: offer 4 tapped")) << run.out;

  // The reward panel: made from the prefab of the scene bundle, its icon from the common bundle.
  const auto shown = run.out.find("MainManager: reward panel shown: RewardPanel(Clone) with ");
  EXPECT_NE(shown, std::string::npos) << run.out;
  EXPECT_TRUE(Logged(run, "textures/logo.png")) << run.out;
  EXPECT_NE(run.out.find("screen text Canvas/RewardPanel(Clone)/Title: +100 coins"), std::string::npos) << run.out;
  EXPECT_GT(run.out.find("MainManager: reward panel closed"), shown) << run.out;
  for (const char* error : {"no texture", "refused", "traceback"}) EXPECT_EQ(run.err.find(error), std::string::npos) << run.err;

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
