// The player as a user runs it: a process on a data folder, its output and its events log.
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <optional>
#include <initializer_list>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "support/child_process.h"
#include "platform/storage/prefs.h"
#include "support/nested_scene.h"
#include "support/sanitizer.h"
#include "platform/render/png_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;

// Runs the player program as a separate process on temporary folders and judges it from outside:
// by its exit code, its output, and the events log, preferences and pictures it leaves behind.
// Player builds a shell command, reads the merged output to its end and returns a PlayerRun, so
// the process is over before a test looks at its files. The fixtures copy the demo's data into a
// temporary folder first, which lets a test damage the copy without touching the source tree.
// Where a first player must stay alive beside a second one, ChildProcess takes the place of
// Player.
struct PlayerRun {
  // Stays -1 when the shell could not be started or was itself ended by a signal.
  int exitCode;
  std::string out;
  int signal = 0;  // that ended it, if any
};

// before runs in the same shell first: a `cd`, a `prlimit` that the player is exec'd under, or
// assignments for its environment ("LANG=pt_BR.UTF-8").
PlayerRun Player(const std::string& args, const std::string& before = "") {
  // The network clock asks a closed loopback port, never the public servers.
  std::string cmd = before + " " + ProgramCommand(HATCHWAY_BINARY_DIR "/apps/hatchway/hatchway") +
                    " --time-server 127.0.0.1 --time-server 127.0.0.1 --time-port 9 " + args +
                    " 2>&1";
  // The -1 survives both a failed popen and the signal branch below, so a test expecting 0, 1 or 2
  // fails in either case.
  PlayerRun r{-1, {}, 0};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (auto n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // Called only after the read loop has met the end of the output: a player still writing to a
  // full pipe would otherwise never finish. The status is that of the shell, not directly that of
  // the player.
  const int status = pclose(p);
  // A shell may replace itself with the last command, in which case the player's signal shows
  // here; otherwise the shell survives and reports it through its exit code, handled below.
  if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  } else {
    r.exitCode = WEXITSTATUS(status);
    // For example, exit code 139 gives signal 11, a segmentation fault. exitCode keeps the 139 as
    // well.
    if (r.exitCode > 128) r.signal = r.exitCode - 128;  // how a shell reports its child's signal
  }
  return r;
}

// Counts matches, overlapping ones included, since the search resumes one character after each
// hit: "aa" is found twice in "aaa". Tests use it where a line must appear an exact number of
// times, not merely be present.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A file that is missing or cannot be opened gives an empty string, not an error, so a check that
// some text is present fails on it while a check that text is absent would pass.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The demo's data folder with no server: no http.dat, or one listing none.
class PlayerTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter chooses between the two ways of having no server: true writes a list with its
  // heading and no address, false leaves the file out. The copied list is removed in both cases,
  // so nothing from the demo's own list can leak into the test.
  void SetUp() override {
    fs::copy(fs::path(HATCHWAY_SOURCE_DIR) / "demo" / "data", tmp / "data", fs::copy_options::recursive);
    fs::remove(tmp / "data" / "package" / "http.dat");
    if (GetParam()) tmp.Write("data/package/http.dat", "servers\n");
  }
  // The paths go into a shell command unquoted, so the temporary folder's path must hold no spaces
  // or shell characters.
  std::string Folders() const {
    return "--data " + (tmp / "data").string() + " --persistent " + (tmp / "persistent").string();
  }
  TempDir tmp;
};

// The exact counts of one catch a boot step that runs twice as well as one that never runs. Only
// the "running" line may repeat, since it comes from a routine that goes on until the time limit.
TEST_P(PlayerTest, BootsTheDemoWithoutServerAndKeepsRunning) {
  PlayerRun r = Player(Folders() + " --seconds 1.5");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Count(r.out, "------start------"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager.Init: the built-in game has started"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager: the launcher has handed over"), 1u) << r.out;
  EXPECT_GE(Count(r.out, "MainManager: running"), 1u) << "the scheduler's routines go on:\n" << r.out;

  std::string events = ReadAll(tmp / "persistent" / "events.jsonl");
  EXPECT_NE(events.find(R"("id":"EnterProgress:Loading")"), std::string::npos) << events;
}

TEST_P(PlayerTest, UntilScriptStopsWhereTheBuiltInGameStarts) {
  // The 30 seconds are only a backstop: the run is expected to end by itself much earlier, at the
  // script step.
  PlayerRun r = Player(Folders() + " --until-script --seconds 30");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Count(r.out, "hatchway: the boot reached the script step after "), 1u) << r.out;
  EXPECT_NE(r.out.find("no content server listed, the built-in game"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager: running"), 0u) << "stopped there, not at the time limit\n" << r.out;
}

// Runs each PlayerTest case twice, once per parameter. The names become part of the test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(ServerList, PlayerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ListingNoServer" : "Missing"; });

// Position of the first events log line holding every given text; npos when none does.
std::size_t FirstLine(const std::string& events, std::initializer_list<const char*> texts) {
  // The result is a byte offset into the log, so comparing two results tells which event was
  // written first.
  std::size_t at = 0;
  for (std::size_t next; at < events.size(); at = next + 1) {
    next = events.find('\n', at);
    // A last line without a newline still counts. next then equals the size, and the step to next
    // + 1 ends the loop.
    if (next == std::string::npos) next = events.size();
    std::string_view line(events.data() + at, next - at);
    // The texts may stand in any order within the line, so the check does not depend on the order
    // of the JSON fields.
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
  // The second run uses the same persistent folder, so a count of 2 proves that the first run's
  // count was stored and read back.
  EXPECT_NE(Player(args).out.find("rewarded ads seen 2,"), std::string::npos);
  for (const char* line : {"RewardedAd OnAdLoaded", "InterstitialAd OnAdLoaded", "OnAdLoaded event received"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  std::string events = ReadAll(tmp / "persistent" / "events.jsonl");
  // Both runs have written their events by now; FirstLine takes the earliest match for each step.
  const auto init = FirstLine(events, {R"("step":"initialized")"});
  ASSERT_NE(init, std::string::npos) << events;
  const std::size_t requests[] = {
      FirstLine(events, {R"("step":"load")", R"("format":"rewarded")"}),
      FirstLine(events, {R"("step":"load")", R"("format":"interstitial")"}),
      FirstLine(events, {R"("step":"bannerLoad")"}),
      FirstLine(events, {R"("step":"load")", R"("format":"appOpen")"}),
  };
  // Starting from the initialisation's position makes the first comparison check that no load came
  // before it. Each later load must then lie strictly after the one before.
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
                             "--log-screen", "--tap-retry", "--screen",
                             "--until-script", "--lua-definitions"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Each names its option and the value, says what was expected, and is a run that could not start.
  for (const char* bad : {"--platform ios", "--frames -3", "--frames 0", "--seconds abc", "--seconds 0",
                          "--tap-retry -1", "--time-port 70000", "--screen 1080", "--screen 0x1920",
                          "--screen 1080x", "--screen 20000x10", "--data /nonexistent/data", "--no-such-option"}) {
    // The text is split by the shell into option and value, just as a user would type it.
    PlayerRun r = Player(bad);
    const std::string_view text(bad);
    // Splits the case at its first space: "--platform ios" gives "--platform" and "ios". Without a
    // space, as in "--no-such-option", the whole text is the option.
    const std::size_t space = std::min(text.find(' '), text.size());
    EXPECT_EQ(r.exitCode, 1) << bad << "\n" << r.out;
    EXPECT_NE(r.out.find(text.substr(0, space)), std::string::npos) << r.out;
    // The inner min keeps the start within the text when there is no value, since substr throws
    // past the end. The value is then empty and is found in any output.
    EXPECT_NE(r.out.find(text.substr(std::min(space + 1, text.size()))), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("0.000000"), std::string::npos) << "no range up to the largest double\n" << r.out;
    // The scene's name must not appear: a bad option has to end the run before the loading scene
    // comes into play.
    EXPECT_EQ(r.out.find("LoadingScene"), std::string::npos) << r.out;
  }
  // For these cases only the option's name is looked for in the message, not the value, which may
  // be missing or have several parts.
  for (const char* bad : {"--screenshot-every 0 dir", "--screenshot-every 1", "--screenshot-every 1e-20 dir",
                          "--screenshot-every 0.0009 dir", "--screenshot-every inf dir", "--call-budget 0",
                          "--call-budget 1e9"}) {
    PlayerRun r = Player(bad);
    EXPECT_EQ(r.exitCode, 1) << bad << "\n" << r.out;
    EXPECT_NE(r.out.find(std::string_view(bad).substr(0, std::string_view(bad).find(' '))), std::string::npos) << r.out;
  }
  // The least interval is named, and it is one that advances.
  EXPECT_NE(Player("--screenshot-every 1e-20 dir").out.find("0.001 or more"), std::string::npos);
}

TEST(PlayerOptions, InputAndSettingsFilesThatAreNoRegularFilesAreRefusedAtOnce) {
  TempDir tmp;
  const fs::path fifo = tmp / "fifo";
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does. /dev/zero is the opposite trap: it opens at once and never ends.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* option : {"--input", "--ads", "--store"}) {
    for (const std::string& file : {std::string("/dev/zero"), fifo.string()}) {
      // Under a time limit and, but for the sanitizer, a memory limit: the file must neither be read
      // without end nor wait for a writer.
      PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --seconds 30 " + option + " " + file,
                           std::string(kUnderAddressSanitizer ? "" : "prlimit --as=4000000000 ") + "timeout 20");
      // When its time runs out, timeout exits with 124, so a 1 here also shows that the player
      // ended by itself.
      EXPECT_EQ(r.exitCode, 1) << option << " " << file << "\n" << r.out;
      EXPECT_NE(r.out.find(file + ": is not a regular file"), std::string::npos) << r.out;
    }
  }
}

// The editors' type definitions come from the bindings; the committed file must be what they give.
TEST(PlayerOptions, LuaDefinitionsPrintTheCommittedFileWithoutAnyDataFolder) {
  TempDir tmp;
  // Changing into an empty folder shows that the output depends on no file found relative to the
  // working folder.
  PlayerRun r = Player("--lua-definitions", "cd " + tmp.path().string() + " &&");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Compared with == inside EXPECT_TRUE so that a mismatch prints the hint below rather than both
  // whole texts. Player merges the error output into r.out, so a stray warning breaks the match
  // too.
  EXPECT_TRUE(r.out == ReadAll(fs::path(HATCHWAY_SOURCE_DIR) / "docs" / "hatchway.d.lua"))
      << "docs/hatchway.d.lua is not what `hatchway --lua-definitions` prints: run `make lua-definitions` and commit "
         "the file";
}

TEST(PlayerOptions, OneTimeServerStandsForBothOfTheBuilds) {
  TempDir tmp;
  // Built by hand because Player always passes --time-server twice, and this test is about giving
  // it once.
  const std::string cmd = ProgramCommand(HATCHWAY_BINARY_DIR "/apps/hatchway/hatchway") +
                          " --time-server 127.0.0.1 --time-port 9 --seconds 1 --persistent " +
                          (tmp / "persistent").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string events = ReadAll(tmp / "persistent" / "events.jsonl");
  // Two refused connections are expected from the single address, one for each server that the
  // option stands for.
  EXPECT_EQ(Count(events, R"("id":"ServerTimes:ConnectSuccessFail:Connection refused")"), 2u) << events;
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
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed; otherwise the
    // settings of the machine running the test could decide the language.
    PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --log-screen --screen 720x1280 --seconds 2.6",
                         std::string("env -u LC_ALL -u LC_MESSAGES LANG=") + c.lang);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The newline in the searched text ties the match to the end of the line, so a longer text
    // beginning with the same word does not count.
    EXPECT_EQ(Count(r.out, std::string("screen text LoadingCanvas/Loading/Text: ") + c.title + "\n"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, std::string("screen text LoadingCanvas/Loading/TextTips: ") + c.tip + "\n"), 1u) << r.out;
    // The opening climb to 15%: rising, each value once.
    const std::string percent = "screen text LoadingCanvas/Loading/TextPercent: ";
    std::vector<int> shown;
    for (auto at = r.out.find(percent); at != std::string::npos; at = r.out.find(percent, at + 1))
      shown.push_back(std::stoi(r.out.substr(at + percent.size())));
    // Must stop the test here: front and back below are undefined on an empty vector.
    ASSERT_GE(shown.size(), 3u) << r.out;
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 15) << r.out;
    // Sorted and without equal neighbours together mean strictly rising: 0, 5, 5, 15 is sorted but
    // fails the second half.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
                std::adjacent_find(shown.begin(), shown.end()) == shown.end())
        << r.out;
    EXPECT_EQ(Count(r.out, "screen retry"), 0u) << r.out;
  }
}


// The player on folders that a user, a content team or a failing disk got wrong: the loading
// scene and the server list are content, the persistent folder is a disk that may fail. No
// fault may crash the run, and none may pass unsaid.
class PlayerFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh copy for each test, since the tests overwrite the scene, the server list or the
    // preferences.
    fs::copy(fs::path(HATCHWAY_SOURCE_DIR) / "demo" / "data", data, fs::copy_options::recursive);
    // Created ahead of the player because some tests place a log or a preferences file there
    // before the first run.
    fs::create_directories(persistent);
  }
  // Extra options follow the two folders. What is given as before is put in front of the program
  // in the same shell command, for instance a prlimit that the player then runs under.
  PlayerRun Run(const std::string& extra = "--seconds 1", const std::string& before = "") {
    return Player("--data " + data.string() + " --persistent " + persistent.string() + " " + extra, before);
  }
  void WriteLoadingScene(const std::string& json) { tmp.Write("data/resources/scenes/LoadingScene.json", json); }

  // Must stay declared before data and persistent: members are initialised in the order of their
  // declaration, and both paths are built from it.
  TempDir tmp;
  fs::path data = tmp / "data";
  fs::path persistent = tmp / "persistent";
};

// One damaged scene and what the run must make of it. errorLine is only a part of the expected
// message, and gameStarts tells whether the fault is one the boot gets past.
struct SceneCase {
  const char* what;
  std::string scene;
  const char* errorLine;
  int exitCode;
  bool gameStarts;
};

TEST_F(PlayerFolders, ALoadingSceneThatLacksObjectsOrNestsTooDeepIsAnErrorLineNotACrash) {
  // Kept in the first two scenes so that the boot has its launcher and only the audio object or
  // its component is missing.
  const std::string launcher = R"({"name": "Launcher", "components": [{"type": "CoroutineManager"}, {"type": "Main"}]})";
  const SceneCase cases[] = {
      {"no BgmAudioSource", R"({"objects": [)" + launcher + "]}", "the loading scene has no BgmAudioSource", 0, true},
      {"BgmAudioSource without its audio source", R"({"objects": [)" + launcher + R"(, {"name": "BgmAudioSource"}]})",
       "BgmAudioSource has no AudioSource", 0, true},
      {"objects nested 50,000 deep", test::NestedScene(50000), "nested deeper than", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLoadingScene(c.scene);
    PlayerRun r = Run();
    // Checked apart from the exit code, so that a crash, such as a stack used up by deep nesting,
    // is reported as a signal and not just as a wrong code.
    EXPECT_EQ(r.signal, 0) << r.out;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    EXPECT_NE(r.out.find(c.errorLine), std::string::npos) << r.out;
    // Compares two truth values, so it checks the game's absence in the last case as strictly as
    // its start in the others.
    EXPECT_EQ(r.out.find("MainManager.Init: the built-in game has started") != std::string::npos, c.gameStarts) << r.out;
  }
}

TEST_F(PlayerFolders, WithAServerListedALoadingScreenThatIsMissingOrLacksPartsIsAnErrorLineNotACrash) {
  // With a server listed, the boot does not go straight to the built-in game, so the loading
  // screen's parts are needed. Nothing is expected to answer on this loopback port.
  tmp.Write("data/package/http.dat", "servers\nhttp://127.0.0.1:9\n");
  const std::string launcher = R"({"name": "Launcher", "components": [{"type": "CoroutineManager"}, {"type": "Main"}]})";
  // A canvas whose Loading object carries the component but has no children, so each part the
  // component looks for is missing and must be named in one message.
  const std::string bare = R"({"name": "LoadingCanvas", "rect": true, "components": [{"type": "Canvas"}],
                               "children": [{"name": "Loading", "rect": true, "components": [{"type": "Loading"}]}]})";
  const struct {
    const char* what;
    std::string scene;
    std::vector<const char*> errorLines;
  } cases[] = {
      {"no Loading object", R"({"objects": [)" + launcher + "]}",
       {"no loading screen", "fetching from it needs a whole loading screen"}},
      {"a Loading object without its parts", R"({"objects": [)" + launcher + ", " + bare + "]}",
       {"the loading screen lacks Gg, Text, TextTips, TextError, TextPercent, Button, Circle",
        "fetching from it needs a whole loading screen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLoadingScene(c.scene);
    PlayerRun r = Run("--seconds 2");
    EXPECT_EQ(r.signal, 0) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char* line : c.errorLines) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
}

TEST_F(PlayerFolders, ATextTooBigToDrawIsAnErrorLineNamingItAndTheRunGoesOn) {
  std::string scene = ReadAll(data / "resources/scenes/LoadingScene.json");
  const std::string title = "\"fontSize\": 72";
  // Stops the test if the demo's scene no longer has this size; replace would otherwise be given
  // npos as its position and throw.
  ASSERT_NE(scene.find(title), std::string::npos);
  scene.replace(scene.find(title), title.size(), "\"fontSize\": 100000");
  WriteLoadingScene(scene);
  PlayerRun r = Run("--seconds 1.5 --screen 72x128 --screenshot " + (tmp / "end.png").string() +
                    " --screenshot-every 0.5 " + (tmp / "every").string());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Several pictures are asked for during the run, yet the message must appear once, not once per
  // drawing.
  EXPECT_EQ(Count(r.out, "/Text asks for font size 100000: drawn at 2048, the largest size there is"), 1u) << r.out;
  EXPECT_TRUE(ReadPng(tmp / "end.png"));
}

TEST_F(PlayerFolders, ARelativeDataFolderStillReadsItsServerList) {
  // A listed server means no direct start of the built-in game, whatever the boot does next.
  tmp.Write("data/package/http.dat", "servers\nhttp://127.0.0.1:9\n");
  // The shell changes into the temporary folder first, so "data" and "persistent" name the
  // fixture's own folders.
  PlayerRun r = Player("--data data --persistent persistent --seconds 1", "cd " + tmp.path().string() + " &&");
  EXPECT_EQ(r.signal, 0) << r.out;
  EXPECT_NE(r.out.find("------start------"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("the built-in game has started"), std::string::npos) << r.out;
}

TEST_F(PlayerFolders, AServerListThatExistsButCannotBeReadIsAnErrorLine) {
  // Opening a socket fails for every reader, root included.
  const fs::path list = data / "package" / "http.dat";
  // bind creates the socket file itself and fails when the path already exists, so the copied list
  // has to go first.
  fs::remove(list);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, which leaves room for the terminating zero that strcpy below adds. A temporary
  // path that is too long stops the test here instead of overrunning the array.
  ASSERT_LT(list.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, list.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  PlayerRun r = Run();
  ::close(fd);
  EXPECT_EQ(r.signal, 0) << r.out;
  EXPECT_NE(r.out.find("cannot read " + list.string()), std::string::npos) << r.out;
}

TEST_F(PlayerFolders, EventsPastAFileSizeLimitAreErrorLinesAndTheRunSaysSo) {
  // The log is at the limit before the run starts: every event of the run goes past it.
  constexpr int kLimit = 64 * 1024;
  // 65,535 characters and a newline make exactly 65,536 bytes, the limit set below, so not one
  // more byte fits.
  tmp.Write("persistent/events.jsonl", std::string(kLimit - 1, 'x') + "\n");
  PlayerRun r = Run("--seconds 1", "prlimit --fsize=" + std::to_string(kLimit));
  // A write past the limit raises SIGXFSZ, whose default action ends the process. The player has
  // to outlive it and see a failed write instead.
  EXPECT_EQ(r.signal, 0) << "killed by the file-size signal\n" << r.out;
  // The run got to its end but lost data, which is told apart from the 1 of a run that could not
  // start.
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("cannot write the event {\"kind\":\"analytics\",\"id\":\"EnterProgress:Loading\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("events-log writes failed during the run"), std::string::npos) << r.out;
  // An unchanged size shows that no event was written in part and that the old log was not cut
  // short to make room.
  EXPECT_EQ(fs::file_size(persistent / "events.jsonl"), static_cast<std::uintmax_t>(kLimit));
}

TEST_F(PlayerFolders, PreferenceWritesThatALockRefusesAreErrorLinesAndTheRunSaysSo) {
  tmp.Write("ads.json", R"({"initDelay": 0.1, "loadDelay": 0.2, "rewardTime": 0.1, "closeTime": 0.2})");
  // The temporary Prefs is gone at the end of this statement, before the lock below is taken. The
  // 7 is a starting value to recognise afterwards.
  Prefs(persistent / kPrefsFileName).SetInt("COUNT_AD_REWARD", 7);
  // Another process holds the write lock for the whole run.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((persistent / kPrefsFileName).c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once instead of at the first write. Reading stays possible,
  // so the player can start with the stored count and fails only when it writes.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerRun r = Run("--seconds 4 --ads " + (tmp / "ads.json").string());
  // Released before the value is read back, so that the last check does not meet the test's own
  // lock.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.signal, 0) << r.out;
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("cannot write COUNT_AD_REWARD"), std::string::npos) << r.out;
  // The seen ad would have raised the count; the 7 shows that the refused write left the stored
  // value whole.
  EXPECT_EQ(Prefs(persistent / kPrefsFileName).GetInt("COUNT_AD_REWARD"), 7);
}

TEST_F(PlayerFolders, APreferencesFileThatIsNoDatabaseIsMovedAsideAndTheRunStartsAfresh) {
  const std::string garbage(8192, 'g');
  // A run of one letter lacks the header that SQLite expects at the start of a database file.
  tmp.Write("persistent/prefs.sqlite", garbage);
  PlayerRun first = Run();
  EXPECT_EQ(first.exitCode, 0) << first.out;
  EXPECT_NE(first.out.find("moved aside to " + (persistent / "prefs.sqlite.broken").string()), std::string::npos)
      << first.out;
  // The old bytes must survive unchanged under the new name, as they may be all that is left of a
  // user's settings.
  EXPECT_EQ(ReadAll(persistent / "prefs.sqlite.broken"), garbage);
  EXPECT_NE(first.out.find("the built-in game has started"), std::string::npos) << first.out;
  PlayerRun second = Run();
  EXPECT_EQ(second.exitCode, 0) << second.out;
  // The first run must have left a usable database in place; otherwise this one would move a file
  // aside again.
  EXPECT_EQ(second.out.find("moved aside"), std::string::npos) << second.out;
}

TEST_F(PlayerFolders, ASecondPlayerOnTheSameFolderIsRefusedNamingTheFolderAndTheFirstOne) {
  // Started through ChildProcess because Player returns only once its process has ended. The 60
  // seconds outlast the second player's run, and the test kills this one itself.
  ChildProcess first({std::string(HATCHWAY_BINARY_DIR) + "/apps/hatchway/hatchway", "--time-server", "127.0.0.1",
                      "--time-port", "9", "--data", data.string(), "--persistent", persistent.string(),
                      "--seconds", "60"},
                     tmp / "first.err");
  std::optional<std::string> line;
  // Waits for a line that proves the first player is well into its boot. The 20 seconds apply to
  // each line; when none comes, line is empty and the assertion below ends the test.
  while ((line = first.ReadLine(std::chrono::seconds(20))) && line->find("reached the script step") == std::string::npos) {
  }
  ASSERT_TRUE(line) << "the first player did not start";
  PlayerRun second = Run();
  EXPECT_EQ(second.exitCode, 1) << second.out;
  // The process number comes from the child just started, so the message must name the actual
  // holder of the folder.
  EXPECT_NE(second.out.find("the persistent data folder " + persistent.string() + " is in use by another player " +
                            "(process " + std::to_string(first.pid()) + ")"),
            std::string::npos)
      << second.out;
  EXPECT_EQ(second.out.find("the built-in game has started"), std::string::npos) << second.out;
  // A player that dies holds nothing: the kernel lets the folder go.
  ASSERT_EQ(first.Stop(SIGKILL, std::chrono::seconds(5)), 128 + SIGKILL);
  PlayerRun third = Run();
  EXPECT_EQ(third.exitCode, 0) << third.out;
  EXPECT_NE(third.out.find("the built-in game has started"), std::string::npos) << third.out;
}

TEST(PlayerScreen, ScreenshotsAtTheEndAndEverySoOften) {
  TempDir tmp;
  // Neither the pictures folder nor the one for the repeated shots exists yet; the player has to
  // create both.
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
  // Counts bright pixels in the rows 300 to 599. The background's red is only 23, so a red above
  // 200 comes from something drawn over it.
  int title = 0;
  for (int y = 300; y < 600; ++y)
    for (int x = 0; x < 720; ++x) title += end->at(x, y).r > 200;
  EXPECT_GT(title, 500);
  std::vector<std::string> shots;
  for (const auto& e : fs::directory_iterator(tmp / "every")) shots.push_back(e.path().filename().string());
  // A directory is listed in no particular order, while the check of the numbers below needs them
  // rising.
  std::sort(shots.begin(), shots.end());
  // Four at 0.25, 0.5, 0.75 and 1 second; a busy machine may start late.
  ASSERT_GE(shots.size(), 2u);
  EXPECT_LE(shots.size(), 5u);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // Numbers start at 1 and have no gaps. The fixed three zeros hold for up to nine shots, and at
    // most five are expected.
    EXPECT_EQ(shots[i], "screen-000" + std::to_string(i + 1) + ".png");
  }
  // The last shot is the one closest to the end of the run, so reading it back shows that it was
  // not left half written.
  EXPECT_TRUE(ReadPng(tmp / "every" / shots.back()));
}

TEST(PlayerScreen, APictureOntoAFifoOrADeviceIsRefusedAndLeavesItAsItIs) {
  TempDir tmp;
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", tmp / "null");
  fs::create_directories(tmp / "every");
  // Takes the name of the first repeated picture in advance, so that the very first shot meets a
  // FIFO.
  ASSERT_EQ(mkfifo((tmp / "every" / "screen-0001.png").c_str(), 0644), 0);
  const struct {
    std::string args;
    fs::path target;
    const char* kind;
  } cases[] = {
      {"--screenshot " + (tmp / "fifo").string(), tmp / "fifo", "FIFO"},
      {"--screenshot " + (tmp / "null").string(), tmp / "null", "character device"},
      {"--screenshot-every 0.1 " + (tmp / "every").string(), tmp / "every" / "screen-0001.png", "FIFO"},
  };
  for (const auto& c : cases) {
    PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --screen 72x128 --seconds 1 " + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.out;
    // For the link, the message names the link's own path but describes what it points to, the
    // character device.
    EXPECT_NE(r.out.find("cannot write the picture " + c.target.string() + ": it is a " + c.kind +
                         ", not a regular file"),
              std::string::npos)
        << r.out;
  }
  // The targets must keep their kind: writing a picture to a new file and renaming it over the
  // target would turn a FIFO or the link into a regular file.
  EXPECT_TRUE(fs::is_fifo(tmp / "fifo"));
  EXPECT_TRUE(fs::is_symlink(tmp / "null"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(tmp / "every" / "screen-0001.png"));
}

TEST(PlayerScreen, AWindowWithoutADisplayIsRefusedClearly) {
  ScopedEnv env;
  // The player inherits this process's environment through popen, so what is changed here reaches
  // it without a prefix on the command.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.Set(name, std::nullopt);
  TempDir tmp;
  PlayerRun r = Player("--persistent " + (tmp / "persistent").string() + " --seconds 1 --window");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("no display to open a window on"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace hatchway::test
