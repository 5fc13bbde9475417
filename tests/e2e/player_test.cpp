// The player as a user runs it: a process on a data folder, its output and its events log.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/png_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;

struct PlayerRun {
  int exitCode;
  std::string out;
};

// env: assignments for the player's environment ("LANG=pt_BR.UTF-8"), or nothing.
PlayerRun Player(const std::string& args, const std::string& env = "") {
  // The network clock asks a closed loopback port, never the public servers.
  std::string cmd = (env.empty() ? "" : "env " + env + " ") + std::string(HATCHWAY_BINARY_DIR) +
                    "/apps/hatchway/hatchway --time-server 127.0.0.1 --time-server 127.0.0.1 --time-port 9 " + args +
                    " 2>&1";
  PlayerRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (auto n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  r.exitCode = WEXITSTATUS(pclose(p));
  return r;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PlayerTest : public ::testing::TestWithParam<bool> {};

TEST_P(PlayerTest, BootsTheDemoWithoutServerAndKeepsRunning) {
  const bool withServerList = GetParam();
  TempDir tmp;
  fs::copy(fs::path(HATCHWAY_SOURCE_DIR) / "demo" / "data", tmp / "data", fs::copy_options::recursive);
  fs::remove(tmp / "data" / "package" / "http.dat");
  if (withServerList) tmp.Write("data/package/http.dat", "servers\n");

  PlayerRun r = Player("--data " + (tmp / "data").string() + " --persistent " + (tmp / "persistent").string() +
                 " --seconds 1.5");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Count(r.out, "------start------"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager.Init: the built-in game has started"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager: the launcher has handed over"), 1u) << r.out;
  EXPECT_GE(Count(r.out, "MainManager: running"), 1u) << "the scheduler's routines go on:\n" << r.out;

  std::string events = ReadAll(tmp / "persistent" / "events.jsonl");
  EXPECT_NE(events.find(R"("id":"EnterProgress:Loading")"), std::string::npos) << events;
}

INSTANTIATE_TEST_SUITE_P(ServerList, PlayerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ListingNoServer" : "Missing"; });

// Position of the first events log line holding every given text; npos when none does.
std::size_t FirstLine(const std::string& events, std::initializer_list<const char*> texts) {
  std::size_t at = 0;
  for (std::size_t next; at < events.size(); at = next + 1) {
    next = events.find('\n', at);
    if (next == std::string::npos) next = events.size();
    std::string_view line(events.data() + at, next - at);
    if (std::all_of(texts.begin(), texts.end(), [&](const char* t) { return line.find(t) != line.npos; })) return at;
  }
  return std::string::npos;
}

TEST(PlayerAds, TheTestAdNetworkLoadsEachKindAfterItsInitialisationAndShowsTheGamesBanner) {
  TempDir tmp;
  tmp.Write("ads.json", R"({"initDelay": 0.1, "loadDelay": 0.2, "rewardTime": 0.1, "closeTime": 0.2})");
  const std::string args =
      "--persistent " + (tmp / "persistent").string() + " --ads " + (tmp / "ads.json").string() + " --seconds 1.5";
  PlayerRun r = Player(args);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The built-in game plays a rewarded ad; its counter lives in the prefs file across runs.
  EXPECT_NE(r.out.find("MainManager: rewarded ad FINISHED"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("rewarded ads seen 1,"), std::string::npos) << r.out;
  EXPECT_NE(Player(args).out.find("rewarded ads seen 2,"), std::string::npos);
  for (const char* line : {"RewardedAd OnAdLoaded", "InterstitialAd OnAdLoaded", "OnAdLoaded event received"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  std::string events = ReadAll(tmp / "persistent" / "events.jsonl");
  const auto init = FirstLine(events, {R"("step":"initialized")"});
  ASSERT_NE(init, std::string::npos) << events;
  const std::size_t requests[] = {
      FirstLine(events, {R"("step":"load")", R"("format":"rewarded")"}),
      FirstLine(events, {R"("step":"load")", R"("format":"interstitial")"}),
      FirstLine(events, {R"("step":"bannerLoad")"}),
      FirstLine(events, {R"("step":"load")", R"("format":"appOpen")"}),
  };
  std::size_t previous = init;
  for (std::size_t at : requests) {
    ASSERT_NE(at, std::string::npos) << events;
    EXPECT_GT(at, previous) << "loads follow the initialisation in the order rewarded, interstitial, banner, app-open\n"
                            << events;
    previous = at;
  }
  EXPECT_NE(FirstLine(events, {R"("action":"Show")", R"("adType":"Banner")"}), std::string::npos) << events;
}

TEST(PlayerOptions, HelpListsTheOptionsAndBadOnesFail) {
  PlayerRun help = Player("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data", "--persistent", "--version", "--package", "--platform", "--frames", "--seconds",
                             "--log-screen", "--tap-retry", "--screen"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(Player("--platform ios").exitCode, 0);
  EXPECT_NE(Player("--frames -3").exitCode, 0);
  EXPECT_NE(Player("--screenshot-every 0 dir").exitCode, 0);
  EXPECT_NE(Player("--screenshot-every 1").exitCode, 0);
  for (const char* bad : {"--screen 1080", "--screen 0x1920", "--screen 1080x", "--screen 20000x10", "--tap-retry -1"}) {
    PlayerRun r = Player(bad);
    EXPECT_NE(r.exitCode, 0) << bad;
    EXPECT_NE(r.out.find(std::string(bad).substr(0, std::string(bad).find(' '))), std::string::npos) << r.out;
  }
}

// What --log-screen shows of the loading screen, in the language of the player's environment.
TEST(PlayerScreen, TheLoadingScreenSpeaksTheLanguageOfTheEnvironment) {
  struct Case {
    const char* lang;
    const char* title;
    const char* tip;
  };
  for (const Case& c : {Case{"pt_BR.UTF-8", "Carregando", "Fone de ouvido recomendado"},
                        Case{"zh_TW.UTF-8", "加載中", "推薦使用耳機"}}) {
    TempDir tmp;
    PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --log-screen --screen 720x1280 --seconds 2.6",
                         std::string("-u LC_ALL -u LC_MESSAGES LANG=") + c.lang);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Count(r.out, std::string("screen text LoadingCanvas/Loading/Text: ") + c.title + "\n"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, std::string("screen text LoadingCanvas/Loading/TextTips: ") + c.tip + "\n"), 1u) << r.out;
    // The opening climb to 15%: rising, each value once.
    const std::string percent = "screen text LoadingCanvas/Loading/TextPercent: ";
    std::vector<int> shown;
    for (auto at = r.out.find(percent); at != std::string::npos; at = r.out.find(percent, at + 1))
      shown.push_back(std::stoi(r.out.substr(at + percent.size())));
    ASSERT_GE(shown.size(), 3u) << r.out;
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 15) << r.out;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
                std::adjacent_find(shown.begin(), shown.end()) == shown.end())
        << r.out;
    EXPECT_EQ(Count(r.out, "screen retry"), 0u) << r.out;
  }
}

TEST(PlayerScreen, ScreenshotsAtTheEndAndEverySoOften) {
  TempDir tmp;
  PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --screen 720x1280 --seconds 1.2 " +
                       "--screenshot " + (tmp / "pictures/end.png").string() + " --screenshot-every 0.25 " +
                       (tmp / "every").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  auto end = ReadPng(tmp / "pictures/end.png");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->width(), 720);
  EXPECT_EQ(end->height(), 1280);
  // The loading screen's background at the top, its title drawn in the middle.
  EXPECT_EQ(end->at(360, 5), (Rgba{23, 28, 51, 255}));
  int title = 0;
  for (int y = 300; y < 600; ++y)
    for (int x = 0; x < 720; ++x) title += end->at(x, y).r > 200;
  EXPECT_GT(title, 500);
  std::vector<std::string> shots;
  for (const auto& e : fs::directory_iterator(tmp / "every")) shots.push_back(e.path().filename().string());
  std::sort(shots.begin(), shots.end());
  // Four at 0.25, 0.5, 0.75 and 1 second; a busy machine may start late.
  ASSERT_GE(shots.size(), 2u);
  EXPECT_LE(shots.size(), 5u);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i], "screen-000" + std::to_string(i + 1) + ".png");
  }
  EXPECT_TRUE(ReadPng(tmp / "every" / shots.back()));
}

TEST(PlayerScreen, AWindowWithoutADisplayIsRefusedClearly) {
  ScopedEnv env;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.Set(name, std::nullopt);
  TempDir tmp;
  PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --seconds 1 --window");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("no display to open a window on"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace hatchway::test
