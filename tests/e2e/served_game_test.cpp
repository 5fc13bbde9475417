// The Lua demo game running after a boot from packed content on a real content server, for the
// few seconds a user would watch it, and what the player does when the served game code is not
// the one that was signed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>

#include "e2e/served_content.h"
#include "integration/file_text.h"
#include "support/signing_key.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;

// Position of text in out, npos when absent: lines are compared by their order.
std::size_t At(const BootRun& run, const std::string& text) { return run.out.find(text); }

TEST(ServedGameTest, TheLuaGameTakesOverLoadsItsOnDemandBundleAndPlaysARewardedAd) {
  const auto& content = PackedContent::Demo();
  ServeProcess serve(content.content());
  PlayerFolders player(content);
  player.ListServers({serve.url()});
  TempDir ads;
  ads.Write("ads.json", R"({"initDelay": 0.1, "loadDelay": 0.2, "rewardTime": 0.3, "closeTime": 0.5})");

  BootRun run = player.Play(4, {"--ads", (ads / "ads.json").string()});
  ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_FALSE(run.showedRetry()) << run.out;
  const std::size_t loading = At(run, "screen text LoadingCanvas/Loading/Text: Loading");
  const std::size_t reached = At(run, "hatchway: the boot reached the script step");
  const std::size_t started = At(run, "MainManager: the Lua game has started");
  ASSERT_NE(loading, std::string::npos) << run.out;
  ASSERT_NE(started, std::string::npos) << run.out << run.err;
  EXPECT_LT(loading, reached);
  EXPECT_LT(reached, started);
  // Once the game has cleared the loading screen, nothing of it is reported.
  EXPECT_EQ(run.out.find("screen text LoadingCanvas", started), std::string::npos) << run.out;
  for (const char* line : {"MainManager: scene loaded", "MainManager: bonus loaded: A bonus bundle",
                           "MainManager: rewarded ad FINISHED", "MainManager: rewarded ads seen 1,",
                           "MainManager: running, frame"}) {
    EXPECT_GT(At(run, line), started) << line << "\n" << run.out;
  }
  // The rewarded ad's screen sends the app to the background; back from it, the game asks for the
  // app-open ad, which the rewarded manager's prevent count holds back.
  EXPECT_LT(At(run, "RewardedAd OnAdOpening"), At(run, "MainManager: paused")) << run.out;
  EXPECT_LT(At(run, "MainManager: paused"), At(run, "MainManager: back from the background")) << run.out;
  EXPECT_LT(At(run, "MainManager: back from the background"), At(run, "MainManager: rewarded ad FINISHED")) << run.out;
  EXPECT_EQ(ReadText(player.persistent() / "events.jsonl").find(R"("step":"show","format":"appOpen")"),
            std::string::npos);
  // The progress line ends at 100% without the game asking for an update.
  EXPECT_GT(At(run, "MainManager: bonus 100%"), At(run, "MainManager: bonus loaded")) << run.out;
  // The reward earned, the phone vibrates: a call to an outside service, so an events line.
  std::ifstream events(player.persistent() / "events.jsonl");
  std::string vibrations;
  for (std::string line; std::getline(events, line);)
    if (line.find(R"("kind":"vibrate")") != std::string::npos) vibrations += line.substr(0, line.find(R"(,"t")")) + "\n";
  EXPECT_EQ(vibrations, "{\"kind\":\"vibrate\",\"pattern\":\"0,40\",\"repeat\":\"-1\"\n") << vibrations;
  EXPECT_EQ(run.err.find("traceback"), std::string::npos) << run.err;

  // The level-3 bundle came on demand, after the boot, from the same server.
  auto wanted = content.bundlesForGame;
  wanted.push_back("bonus.ab");
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(player.PresentBundles(), wanted);
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
}

struct ForeignModule {
  const char* name;
  const PackedContent& (*content)();
  std::function<void(const fs::path& servedContent)> change;  // applied to a copy of the served folder
  std::vector<std::string> build;                             // player options of the kind of build
  const char* refusal;                                         // the error line, at its start
  bool reachesScript;  // the module's own check refuses it, not the bundle's hash
};

void PrintTo(const ForeignModule& m, std::ostream* os) { *os << m.name; }

class ServedForeignModuleTest : public ::testing::TestWithParam<ForeignModule> {};

TEST_P(ServedForeignModuleTest, NeverRunsLeavesTheRetryScreenUpWithAnErrorLineAndIsFetchedAgainNextStart) {
  const ForeignModule& c = GetParam();
  TempDir served;
  fs::copy(c.content().content(), served / "content", fs::copy_options::recursive);
  if (c.change) c.change(served / "content");
  ServeProcess serve(served / "content");
  PlayerFolders player(c.content());
  player.ListServers({serve.url()});

  BootRun run = player.Play(3, c.build);
  ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_EQ(run.reachedScript(), c.reachesScript) << run.out << run.err;
  EXPECT_EQ(At(run, "MainManager:"), std::string::npos) << "no line of the game code\n" << run.out;
  EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
  EXPECT_TRUE(run.showedRetry()) << run.out;
  EXPECT_NE(At(run, "screen text LoadingCanvas/Loading/TextError: "), std::string::npos) << run.out;

  // The refused bundle does not stay on the device: once the server has the right module the
  // next start runs it.
  ServeProcess mended(PackedContent::Demo().content());
  player.ListServers({mended.url()});
  run = player.Play(2, c.build);
  EXPECT_NE(At(run, "MainManager: the Lua game has started"), std::string::npos) << run.out << run.err;
  EXPECT_FALSE(run.showedRetry()) << run.out;
}

void ChangeAByteOfTheModuleBundle(const fs::path& served) {
  std::string bytes = ReadText(served / "code.ab");
  bytes[bytes.size() / 3] ^= 0x20;
  std::ofstream(served / "code.ab", std::ios::binary) << bytes;
}

const fs::path kDevKey = fs::path(HATCHWAY_SOURCE_DIR) / "build/dev-key/module.pem";

void ChangeHashList(const fs::path& served, const std::function<std::string(std::string)>& change) {
  const fs::path list = served / "res/manifest_1.hashes";
  const std::string text = change(ReadText(list));
  std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
}

void RemoveHashList(const fs::path& served) { fs::remove(served / "res/manifest_1.hashes"); }

void RemoveHashListSignature(const fs::path& served) {
  ChangeHashList(served, [](std::string text) { return text.substr(0, text.find("signature ")); });
}

void SignHashListWithAnotherKey(const fs::path& served) {
  ChangeHashList(served, [](std::string text) { return SigningKey().Resigned(text); });
}

// Signed with the build's key, for a manifest other than the one served.
void HashListOfAnotherManifest(const fs::path& served) {
  ChangeHashList(served, [](std::string text) {
    const std::size_t at = text.find("manifest ") + 9;
    text[at] = text[at] == '0' ? '1' : '0';
    return SigningKey(kDevKey).Resigned(text);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ServedForeignModuleTest,
    ::testing::Values(ForeignModule{"SignedWithAnotherKey", &PackedContent::DemoSignedWithAnotherKey, {}, {},
                                    "Main.Run: the game code did not start: ", true},
                      // Of the same size: only its hash tells it apart.
                      ForeignModule{"AByteChangedOnTheServerInAReleaseBuild", &PackedContent::Demo,
                                    ChangeAByteOfTheModuleBundle, {"--platform", "android", "--package", "com.x.game"},
                                    "/code.ab: the body's SHA-256 ", false},
                      ForeignModule{"HashListMissing", &PackedContent::Demo, RemoveHashList, {},
                                    "its bundle hash list: there is none beside the manifest", false},
                      ForeignModule{"HashListUnsigned", &PackedContent::Demo, RemoveHashListSignature, {},
                                    "its bundle hash list: line 7: unsigned: no \"signature\" line", false},
                      ForeignModule{"HashListSignedWithAnotherKey", &PackedContent::Demo, SignHashListWithAnotherKey,
                                    {}, "its bundle hash list: the signature is not the build's key's", false},
                      ForeignModule{"HashListOfAnotherManifest", &PackedContent::Demo, HashListOfAnotherManifest, {},
                                    "跟踪ResManager.PrepareForAb the hash list is of another manifest", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hatchway::test

namespace hatchway::test {
namespace {

// Game code that never returns from Init: the run still ends when asked, with an error line.
TEST(ServedEndlessGameTest, EndsAtItsTimeLimitOrOnSigtermWithAnErrorLine) {
  ServeProcess serve(PackedContent::DemoWhoseInitNeverEnds().content());
  PlayerFolders player(PackedContent::DemoWhoseInitNeverEnds());
  player.ListServers({serve.url()});
  const char* cut = "the run is stopping: a call into game code was ended";

  const auto start = std::chrono::steady_clock::now();
  BootRun run = player.Play(3, {"--call-budget", "60"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_NE(run.out.find("MainManager: looping"), std::string::npos) << run.out << run.err;
  EXPECT_NE(run.err.find(cut), std::string::npos) << run.err;

  run = player.SignalAfterLine("MainManager: looping", SIGTERM, {"--call-budget", "60"});
  EXPECT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_NE(run.err.find(cut), std::string::npos) << run.err;

  // Without a stop, the call's own budget ends it and the player goes on.
  run = player.Play(4, {"--call-budget", "1"});
  EXPECT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
  EXPECT_NE(run.err.find("a call into game code ran past its time budget of 1 s and was ended"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("game code ran past its time budget of 1 s"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace hatchway::test
