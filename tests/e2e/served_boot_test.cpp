// The player booting content packed by hatchway-pack from a real content server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <thread>

#include "e2e/served_content.h"
#include "integration/file_text.h"
#include "integration/nginx_server.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;

// Takes a copy, so the shared packed content keeps its layout order while the result can be
// compared with PresentBundles, which is sorted.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The paths of hatchway-serve's request lines.
std::vector<std::string> Paths(const std::vector<std::string>& requests) {
  std::vector<std::string> paths;
  // The whole line has to match, so any other line in the server's log is skipped.
  const std::regex line("GET (\\S+) .*");
  for (const auto& r : requests) {
    std::smatch m;
    if (std::regex_match(r, m, line)) paths.push_back(m[1]);
  }
  return paths;
}

// The 32 hex digits are matched by shape, not by value. The 1.0 is the app version that the
// content was packed for.
const std::regex kVersionPath("/rs_[0-9a-f]{32}_re/1\\.0\\.dat");

// Both boots use the same persistent folder and the same server, so the request log shows exactly
// what the second boot still had to ask for.
TEST(ServedBootTest, FreshBootFetchesManifestAndTheGamesBundlesThenASecondBootOnlyVersionManifestAndHashList) {
  const auto& content = PackedContent::Demo();
  ServeProcess serve(content.content());
  PlayerFolders player(content);
  player.ListServers({serve.url()});

  BootRun first = player.Boot();
  ASSERT_EQ(first.exitCode, std::optional<int>(0)) << first.out << first.err;
  ASSERT_TRUE(first.reachedScript()) << first.out << first.err;
  EXPECT_NE(first.out.find("content version 1 from " + serve.url() + " (server cs)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("MainManager: the Lua game has started"), std::string::npos) << first.out << first.err;
  EXPECT_EQ(player.PresentBundles(), Sorted(content.bundlesForGame)) << "level 3 and packaged bundles stay away";
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
  EXPECT_TRUE(fs::exists(player.persistent() / "res/manifest_1.dat"));
  const auto lastPercent = first.out.rfind("/TextPercent: ");
  ASSERT_NE(lastPercent, std::string::npos) << first.out;
  // The 14 is the length of "/TextPercent: ". With the match at 100 and the line break at 117,
  // three characters remain, such as "99%".
  const std::string shown = first.out.substr(lastPercent + 14, first.out.find('\n', lastPercent) - lastPercent - 14);
  EXPECT_TRUE(shown == "99%" || shown == "100%") << shown;

  auto paths = Paths(serve.Requests());
  ASSERT_FALSE(paths.empty());
  EXPECT_TRUE(std::regex_match(paths.front(), kVersionPath)) << paths.front();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/res/manifest_1.dat"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/res/manifest_1.hashes"), 1);
  const std::size_t firstCount = paths.size();
  // The three are the version, the manifest and the hash list; each of the game's bundles adds
  // one. Four bundles would make seven requests, so a bundle fetched twice shows up here.
  EXPECT_EQ(firstCount, 3 + content.bundlesForGame.size());

  BootRun second = player.Boot();
  ASSERT_TRUE(second.reachedScript()) << second.out << second.err;
  // Requests returns the whole log again, so the second boot's entries begin at index firstCount.
  paths = Paths(serve.Requests());
  ASSERT_EQ(paths.size(), firstCount + 3);
  EXPECT_TRUE(std::regex_match(paths[firstCount], kVersionPath)) << paths[firstCount];
  EXPECT_EQ(paths[firstCount + 1], "/res/manifest_1.dat");
  EXPECT_EQ(paths[firstCount + 2], "/res/manifest_1.hashes");
}

TEST(ServedBootTest, ABundleFileReplacedOnTheDeviceBySameSizedBytesIsNotTrustedAndFetchedAgain) {
  const auto& content = PackedContent::Demo();
  ServeProcess serve(content.content());
  PlayerFolders player(content);
  player.ListServers({serve.url()});
  ASSERT_TRUE(player.Boot().reachedScript());
  const std::string name = content.bundlesForGame.front();
  std::string bytes = ReadText(player.persistent() / name);
  // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The size stays the same, so
  // a check of the size alone would not notice.
  bytes[bytes.size() / 2] ^= 1;
  std::ofstream(player.persistent() / name, std::ios::binary | std::ios::trunc) << bytes;
  const std::size_t asked = Paths(serve.Requests()).size();

  BootRun run = player.Boot();
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  const auto paths = Paths(serve.Requests());
  // Skips everything asked before this boot and then its version, manifest and hash list requests.
  // What is left has to be the changed bundle and nothing else.
  EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<std::ptrdiff_t>(asked) + 3, paths.end()),
            std::vector<std::string>{"/" + name});
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
}

TEST(ServedBootTest, FreshBootFromNginxWithTheProductionConfiguration) {
  if (!fs::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
  const auto& content = PackedContent::Demo();
  TempDir served, prefix;
  // Works on a copy because the packed content is shared by the tests of this process, while the
  // folder served here gets other permissions.
  fs::copy(content.content(), served / "content", fs::copy_options::recursive);
  // nginx's workers drop to an unprivileged user when the test runs as root.
  fs::permissions(served.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  // Declared after both folders, so the server is destroyed before the folders it uses.
  Nginx nginx(served / "content", prefix);
  ASSERT_TRUE(nginx.running());
  PlayerFolders player(content);
  player.ListServers({nginx.url()});
  BootRun run = player.Boot();
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  EXPECT_EQ(player.PresentBundles(), Sorted(content.bundlesForGame));
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
}

TEST(ServedBootTest, ReleaseBuildTakesTheSecondServerWhenTheFirstNeverAnswers) {
  const auto& content = PackedContent::Demo();
  // This server starts and prints its address like any other, but its delay is far too long for an
  // answer to arrive during the test. That differs from a closed port, which refuses at once.
  ServeProcess silent(content.content(), {"--delay", "3600000"});
  ServeProcess live(content.content());
  PlayerFolders player(content);
  player.ListServers({silent.url(), live.url()});
  BootRun run = player.Boot({"--platform", "android", "--package", "com.hatchway.demo"});
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  // A time-out would have meant the packaged version: the silent server cost no wait.
  EXPECT_NE(run.out.find("content version 1 from " + live.url() + " (server cs)"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("加载manifest_version文件超时"), std::string::npos) << run.err;
  EXPECT_EQ(player.PresentBundles(), Sorted(content.bundlesForGame));
}

// The first boot fills the persistent folder while a server is up. The second has the same folder
// and no server, so the bundles it ends up with can't have been downloaded then.
TEST(ServedBootTest, ReleaseBuildWithEveryServerDownStartsOnWhatThePackageAndAnEarlierBootLeft) {
  const auto& content = PackedContent::Demo();
  PlayerFolders player(content);
  std::string url;
  {
    // The inner scope stops the server before the second boot. The address is copied out first,
    // since the later check still needs it.
    ServeProcess serve(content.content());
    url = serve.url();
    player.ListServers({url});
    ASSERT_TRUE(player.Boot().reachedScript());
  }
  BootRun run = player.Boot({"--platform", "android", "--package", "com.hatchway.demo"});
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  EXPECT_NE(run.out.find("content version 1 (packaged) from " + url), std::string::npos) << run.out;
  EXPECT_EQ(player.PresentBundles(), Sorted(content.bundlesForGame));
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
}

// The retry screen answered by the player's own tap (--tap-retry) and by pointer input at the
// retry button's place on the screen (--input), as a finger would.
struct RetryAnswer {
  const char* name;
  // A plain function pointer, so only lambdas without captures fit. The folder is handed in for
  // answers that need a file, and it belongs to the test so that the file outlives the boot.
  std::vector<std::string> (*options)(const TempDir& dir);
};

// GoogleTest finds this overload by the parameter's type and prints the name in messages instead
// of the raw bytes.
void PrintTo(const RetryAnswer& answer, std::ostream* os) { *os << answer.name; }

class RetryAnswerTest : public ::testing::TestWithParam<RetryAnswer> {};

TEST_P(RetryAnswerTest, DevelopmentBuildWaitsBehindTheRetryScreenUntilTheServerIsBack) {
  const auto& content = PackedContent::Demo();
  int port = 0;
  {
    ServeProcess probe(content.content());  // a free port, then nobody listens on it
    port = std::stoi(probe.url().substr(probe.url().rfind(':') + 1));
  }
  PlayerFolders player(content);
  player.ListServers({"http://127.0.0.1:" + std::to_string(port)});
  TempDir dir;
  BootRun run;
  // Boot blocks until the player is done, so it runs on its own thread while this one brings the
  // server back. The result in run may be read only after the join.
  std::thread boot([&] { run = player.Boot(GetParam().options(dir)); });
  // The server comes back a while after the first ask went out, however long the player took to
  // start (under an emulator, seconds).
  const auto events = player.persistent() / "events.jsonl";
  // Waits at most 600 times 100 ms, about a minute. If the event never appears, the test goes on
  // and the checks after the join decide.
  for (int i = 0; i < 600 && ReadText(events).find("LoadVersion:Start:") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  {
    // The same port is used again because the player's server list already names it. The join
    // stays inside this scope, so the server lives until the player has finished.
    ServeProcess back(content.content(), {}, port);
    boot.join();
  }
  ASSERT_TRUE(run.showedRetry()) << run.out << run.err;
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  EXPECT_NE(run.out.find("screen retry hidden"), std::string::npos) << run.out;
  EXPECT_EQ(player.PresentBundles(), Sorted(content.bundlesForGame));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RetryAnswerTest,
    ::testing::Values(RetryAnswer{"TapRetry", [](const TempDir&) { return std::vector<std::string>{"--tap-retry", "1"}; }},
                      RetryAnswer{"PointerInput",
                                  [](const TempDir& dir) {
                                    // A tap every half second where the retry button sits on a
                                    // 1080 x 1920 screen, 640 px below the middle; taps while it
                                    // is hidden meet nothing.
                                    std::string script;
                                    // Writes taps from 0.5 to 15 seconds, the first as "0.500000
                                    // tap 540 320". The y value counts from the bottom: the middle
                                    // is 960, and 640 below it is 320.
                                    for (int i = 1; i <= 30; ++i) script += std::to_string(i * 0.5) + " tap 540 320\n";
                                    return std::vector<std::string>{"--input", dir.Write("taps.txt", script).string()};
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hatchway::test
