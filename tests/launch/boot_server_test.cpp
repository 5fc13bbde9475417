// The boot routine from the server list to the script step, against a loopback server.
#include <algorithm>

#include "boot_fixture.h"
#include "script/script_runtime_manager.h"
#include "support/loopback_http_server.h"
#include "support/signing_key.h"

namespace hatchway::test {
namespace {

using namespace std::chrono_literals;
using Answer = LoopbackHttpServer::Answer;

// Two bundles the game needs (levels 0 and 1) and one it fetches later (level 3).
const std::string kManifest =
    "a.ab\nAssets/Resources/a.txt\n5\n0\n\n"
    "b.ab\nAssets/Resources/b.txt\n5\n1\n0\n"
    "later.ab\nAssets/Resources/later.txt\n5\n3\n\n";

Main* FindMain() {
  auto* launcher = SceneObject::Find("Launcher");
  return launcher ? launcher->GetComponent<Main>() : nullptr;
}

// The package holds version 1 and the server offers version 2, so a boot has something to
// download. Each test has its own signing key, whose public half is set before the boot and whose
// private half signs the hash list.
class BootServerTest : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    WritePackageFile("manifest_version.dat", "1\n");
    WritePackageFile("res/manifest_1.dat", kManifest);
    ScriptRuntimeManager::modulePublicKey = key.publicPem();
  }

  // The public key is static and would otherwise carry over into the next test; it is reset after
  // the base has destroyed the engine.
  void TearDown() override {
    BootFixture::TearDown();
    ScriptRuntimeManager::modulePublicKey.reset();
  }

  // The signed hash list of kManifest with bundles of five times their letter.
  std::string HashList() const {
    // The contents must match what Serve sends, which repeats the first letter of each name five
    // times: later gives lllll.
    return key.HashList(kManifest, {{"a.ab", "aaaaa"}, {"b.ab", "bbbbb"}, {"later.ab", "lllll"}});
  }

  // The manifest answers are given out in order, one per request, so a test can let the first
  // attempts fail and a later one succeed.
  void Serve(std::vector<Answer> manifest = {Answer{.body = kManifest}}) {
    server.Set("/cdn/rs_*", Answer{.body = "2\nedge\n"});
    server.Set("/cdn/res/manifest_2.dat", std::move(manifest));
    // Each body the manifest's size of 5 bytes: a bundle of another length is refused.
    for (const char* b : {"a", "b", "later"}) server.Set("/cdn/" + std::string(b) + ".ab", Answer{.body = std::string(5, *b)});
    server.Set("/cdn/res/manifest_2.hashes", Answer{.body = HashList()});
    WritePackageFile("http.dat", "servers\n" + server.Url("/cdn") + "\n");
  }

  // Boots the loading scene until the script step, which fails here: the catalogue holds no game code.
  bool BootToScriptStep() {
    // Starts and loads only what is not up yet, so a test can call this again after a tap and go
    // on with the same engine and scene. The whole captured log is searched: to wait for a second
    // failure, clear the log first, or the old line ends the wait at once.
    if (!engine) Start();
    if (engine->scenes.activeSceneName() != "LoadingScene") EXPECT_TRUE(engine->scenes.LoadScene("LoadingScene"));
    return StepUntil([&] { return log.Contains(LogLevel::Error, "Main.Run: the game code did not start"); });
  }

  bool Fetched(const std::string& file) const { return std::filesystem::exists(tmp / "persistent" / file); }

  LoopbackHttpServer server;
  SigningKey key;
};

TEST_F(BootServerTest, FetchesVersionManifestAndTheGamesBundlesThenNamesTheScriptStep) {
  Serve();
  Start();
  std::optional<std::string> chosen;
  // The version and the server name come from the two lines of the rs_ answer, 2 and edge.
  Main::onScriptStep = [&](const Main& m) { chosen = m.version + " " + *m.httpUrl + " " + m.server; };
  ASSERT_TRUE(BootToScriptStep());
  EXPECT_EQ(chosen, "2 " + server.Url("/cdn") + " edge");
  EXPECT_TRUE(Fetched("res/manifest_2.dat"));
  EXPECT_TRUE(Fetched("a.ab"));
  EXPECT_TRUE(Fetched("b.ab"));
  // later.ab has level 3 in the manifest; the boot fetches the bundles of levels 0 and 1 only.
  EXPECT_FALSE(Fetched("later.ab"));
  EXPECT_EQ(server.Hits("/cdn/later.ab"), 0);
  EXPECT_TRUE(ResManager::isAbMode());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Main.Run: the game code did not start: key not found in the resource "
                                            "catalogue: Assets/Resources/dll.bytes"));
  for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60);
  EXPECT_NE(FindMain(), nullptr) << "game code that cannot start keeps Main, behind the retry screen";
  EXPECT_TRUE(RetryShown());
  EXPECT_EQ(gameStarts, 0);
}

TEST_F(BootServerTest, GameCodeThatCannotStartGetsTheRetryScreenAndAfterTheTapTriesAgainOnTheSameCatalogue) {
  Serve();
  Start();
  ASSERT_TRUE(BootToScriptStep());
  ASSERT_TRUE(StepUntil(RetryShown));
  const auto asked = server.Requested().size();
  const auto items = ResManager::resItemList.size();
  // Sixty frames are one second of the virtual clock, in which a retry that did not wait for the
  // tap could show.
  for (int i = 0; i < 60; ++i) engine->Step(1.0f / 60);
  EXPECT_EQ(server.Requested().size(), asked) << "nothing is asked until the tap";
  // Without this the first failure's line would satisfy the wait below before the second try.
  log.Clear();
  FindLoading()->button->Click();
  ASSERT_TRUE(BootToScriptStep()) << "the game code is tried again";
  EXPECT_TRUE(StepUntil(RetryShown)) << "the same content, the same failure, the retry screen again";
  // No new version check nor manifest: the catalogue stays as it was built, once.
  EXPECT_EQ(server.Requested().size(), asked);
  EXPECT_EQ(ResManager::resItemList.size(), items);
}

TEST_F(BootServerTest, AManifestTheCatalogueRefusesGetsTheRetryScreenAndAFreshDownload) {
  // The first manifest has text where the size 5 belongs; the second request gets the good one.
  Serve({Answer{.body = "a.ab\nAssets/Resources/a.txt\nnot a size\n0\n\n"}, Answer{.body = kManifest}});
  Start();
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
  ASSERT_TRUE(TapRetryWhenShown());
  // A manifest that arrives but cannot be read is asked for once, unlike a failing server, which
  // gets three requests before the retry screen.
  EXPECT_EQ(server.Hits("/cdn/res/manifest_2.dat"), 1);
  ASSERT_TRUE(BootToScriptStep());
  EXPECT_EQ(server.Hits("/cdn/res/manifest_2.dat"), 2);
  EXPECT_TRUE(Fetched("a.ab"));
  EXPECT_TRUE(Fetched("b.ab"));
}

TEST_F(BootServerTest, ReleaseBuildWithoutPackagedVersionNorServerShowsTheRetryScreenUntilAServerAnswers) {
  std::filesystem::remove(tmp / "package" / "manifest_version.dat");
  WritePackageFile("http.dat", "servers\n" + server.Url("/cdn") + "\n");
  Start();
  // Changes the app data of the engine, so it comes after Start and before the scene that boots.
  MakeRelease();
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
  // With no version known the name is built from an empty one, hence manifest_.dat.
  ASSERT_TRUE(StepUntil([&] { return log.Contains(LogLevel::Error, "the package has no res/manifest_.dat"); }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪Main.DownloadVersionFile the package has no manifest_version.dat"));
  // Set before the tap, so that the round the tap starts finds its answers.
  Serve();
  ASSERT_TRUE(TapRetryWhenShown());
  ASSERT_TRUE(BootToScriptStep());
  EXPECT_TRUE(Fetched("a.ab"));
}

// Content of an older packer has no hash list: refused, unless the build allows it.
TEST_F(BootServerTest, ContentWithoutAHashListIsRefusedUnlessUnverifiedContentIsAllowed) {
  Serve();
  server.Set("/cdn/res/manifest_2.hashes", Answer{.status = 404});
  Start();
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
  ASSERT_TRUE(StepUntil(RetryShown));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Main.Run: the content is refused: its bundle hash list: there is none beside the manifest"));
  EXPECT_EQ(server.Hits("/cdn/res/manifest_2.hashes"), 1) << "a missing list is not asked for again";
  EXPECT_FALSE(Fetched("a.ab"));

  Main::allowUnverifiedContent = true;
  FindLoading()->button->Click();
  // The log needs no clearing here: the first round ended with the refusal, not with the line this
  // waits for.
  ASSERT_TRUE(BootToScriptStep());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Main.Run: the content has no bundle hash list"));
  EXPECT_TRUE(Fetched("a.ab"));
  EXPECT_TRUE(Fetched("b.ab"));
}

TEST_F(BootServerTest, AManifestServerFailingThreeTimesGetsTheRetryScreenAndAfterTheTapAFreshRound) {
  // The three 500s use up the first round; the fourth answer is for the round after the tap.
  Serve({Answer{.status = 500}, Answer{.status = 500}, Answer{.status = 500}, Answer{.body = kManifest}});
  Start();
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
  ASSERT_TRUE(StepUntil(RetryShown));
  EXPECT_EQ(server.Hits("/cdn/res/manifest_2.dat"), 3);
  // The screen stays until the tap, asking nothing more.
  for (int i = 0; i < 120; ++i) engine->Step(1.0f / 60);
  EXPECT_TRUE(RetryShown());
  EXPECT_EQ(server.Hits("/cdn/res/manifest_2.dat"), 3);
  FindLoading()->button->Click();
  ASSERT_TRUE(BootToScriptStep());
  EXPECT_EQ(server.Hits("/cdn/res/manifest_2.dat"), 4);
  EXPECT_TRUE(Fetched("b.ab"));
}

}  // namespace
}  // namespace hatchway::test
