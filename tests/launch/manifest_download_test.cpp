// The manifest of a server's version through the download queue, against a loopback server.
#include "boot_fixture.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

using Answer = LoopbackHttpServer::Answer;

class ManifestDownloadTest : public BootFixture {
 protected:
  // Prepares a Main that takes its manifest from the server. ResManager::Init comes after the
  // scheduler has started, and versionInside has to be false, since true makes
  // DownloadManifestFile read the package.
  Main& ServerVersion(const std::string& version) {
    Start();
    Main& main = BareMain({server.Url("/cdn")});
    main.gameObject()->AddComponent<CoroutineManager>();
    engine->Step(0);  // the scheduler starts
    ResManager::Init();
    main.version = version;
    main.versionInside = false;
    return main;
  }

  LoopbackHttpServer server;
};

// Lines are split at "\n" only, so each keeps its "\r". The five line ends give six entries, the
// last one empty because the text ends with a line end. The older stored copy must be fetched
// over, not reused.
TEST_F(ManifestDownloadTest, ServerManifestReplacesAStoredCopyAndKeepsItsLineEndsAsSent) {
  tmp.Write("persistent/res/manifest_9.dat", "an older copy\n");
  server.Set("/cdn/res/manifest_9.dat", Answer{.body = "a.ab\r\nAssets/Resources/a.txt\r\n10\r\n0\r\n\r\n"});
  Main& main = ServerVersion("9");
  ASSERT_TRUE(RunToEnd(main, main.DownloadManifestFile()));
  EXPECT_EQ(main.manifestLineAry,
            (std::vector<std::string>{"a.ab\r", "Assets/Resources/a.txt\r", "10\r", "0\r", "\r", ""}));
  // Binary mode keeps the "\r\n" pairs as they are on every platform.
  std::ifstream stored(tmp / "persistent/res/manifest_9.dat", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}),
            "a.ab\r\nAssets/Resources/a.txt\r\n10\r\n0\r\n\r\n");
  EXPECT_EQ(server.Hits("/cdn/res/manifest_9.dat"), 1);
}

// A version from inside the package never falls back to a server, even when its manifest is
// missing.
TEST_F(ManifestDownloadTest, PackagedManifestMissingIsAClearErrorAndNoLines) {
  Start();
  Main& main = BareMain({server.Url("/cdn")});
  main.version = "4";
  main.versionInside = true;
  ASSERT_TRUE(RunToEnd(main, main.DownloadManifestFile()));
  EXPECT_TRUE(main.manifestLineAry.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪Main.DownloadManifestFile the package has no res/manifest_4.dat"));
  EXPECT_TRUE(server.Requested().empty());
}

}  // namespace
}  // namespace hatchway::test
