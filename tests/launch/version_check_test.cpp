// The version check against real loopback servers, on the engine's virtual wall clock.
#include <regex>
#include <set>

#include "boot_fixture.h"
#include "support/loopback_http_server.h"

namespace hatchway::test {
namespace {

using namespace std::chrono_literals;
using Answer = LoopbackHttpServer::Answer;

bool Has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class VersionCheckTest : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    // The spaces and the line end are there to be trimmed: the packaged version has to come out as
    // "5".
    WritePackageFile("manifest_version.dat", "  5\n");
  }

  // The version request paths that reached the server, GUIDs checked and collected.
  std::set<std::string> Guids(const std::string& base) {
    std::set<std::string> guids;
    // Only paths with 32 lower-case hex digits and the exact file name match. A malformed request
    // is left out of the set, and the size checks of the callers then fail.
    const std::regex path(base + "/rs_([0-9a-f]{32})_re/1\\.0\\.dat");
    for (const auto& p : server.Requested()) {
      std::smatch m;
      if (std::regex_match(p, m, path)) guids.insert(m[1]);
    }
    return guids;
  }

  LoopbackHttpServer server;
};

// Three servers are asked at once and the third answers first. Its base URL contains "/rs_"
// itself, so a base found by cutting the request URL at the first "/rs_" would come out wrong.
TEST_F(VersionCheckTest, TheFirstAnswerWinsWithItsOwnBaseUrlAndHostLabelEvenWhenThatHoldsRs) {
  server.Set("/a/rs_*", Answer{.body = "1\nslow\n", .delay = 500ms});
  server.Set("/b/rs_*", Answer{.body = "2\nslow\n", .delay = 500ms});
  server.Set("/rs_c/rs_*", Answer{.body = "9 \r\nedge\r\n"});
  Start();
  Main& main = BareMain({server.Url("/a"), server.Url("/b"), server.Url("/rs_c")});
  ASSERT_TRUE(RunToEnd(main, main.DownloadVersionFile()));

  // The carriage return goes with the line end, but the space before it stays part of the version.
  EXPECT_EQ(main.version, "9 ") << "line 1 is used unchanged";
  EXPECT_EQ(main.server, "edge");
  EXPECT_FALSE(main.versionInside);
  EXPECT_EQ(main.httpUrl, server.Url("/rs_c"));
  EXPECT_EQ(AnalyticsIds(), (std::vector<std::string>{"LoadVersion:Start:1.0", "LoadVersion:Success:1.0:127"}));
  // One request per server, each under its own GUID from the OS random source.
  std::set<std::string> all;
  for (const char* base : {"/a", "/b", "/rs_c"}) {
    auto guids = Guids(base);
    EXPECT_EQ(guids.size(), 1u) << base;
    all.insert(guids.begin(), guids.end());
  }
  // Three GUIDs over all servers means that none was shared between two requests.
  EXPECT_EQ(all.size(), 3u);
  EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
}

TEST_F(VersionCheckTest, ReleaseBuildGivesUpOnASilentServerAfterTwoToThreeWallClockSeconds) {
  server.Set("/cdn/rs_*", Answer{.body = "9\n", .delay = 60s});
  // The wall clock starts at different points within a second, because the length of the wait may
  // depend on them. Each has to stay within the range of 2 to 3 seconds.
  for (int ms : {0, 400, 999}) {
    SCOPED_TRACE(ms);
    millis = std::chrono::milliseconds(ms);
    WritePackageFile("manifest_version.dat", "  5\n");
    WritePackageFile("res/manifest_5.dat", "packaged\r\nmanifest\n");
    Start();
    MakeRelease();
    Main& main = BareMain({server.Url("/cdn"), server.Url("/other")});
    auto h = main.StartCoroutine(main.DownloadVersionFile());
    // The wait is measured from the moment a request has reached the server, so the time before
    // sending does not count.
    ASSERT_TRUE(StepUntil([&] { return !server.Requested().empty(); }));
    const auto sent = engine->clock.Now();
    ASSERT_TRUE(StepUntil([&] { return h.done(); }));
    const std::chrono::duration<double> waited = engine->clock.Now() - sent;
    // Two frames of tolerance on either side cover the steps in which the sending and the time-out
    // are noticed.
    EXPECT_GE(waited.count(), 2.0 - 2.0 / 60);
    EXPECT_LE(waited.count(), 3.0 + 2.0 / 60);

    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"加载manifest_version文件超时，放弃加载，使用包里的版本"});
    EXPECT_TRUE(Has(AnalyticsIds(), "LoadVersion:DownLoadFail:1.0"));
    EXPECT_EQ(main.version, "5");
    EXPECT_TRUE(main.versionInside);
    EXPECT_EQ(main.server, "cs");
    // With no answer to take a base URL from, the first server of the list is used for later
    // downloads.
    EXPECT_EQ(main.httpUrl, server.Url("/cdn"));

    // The packaged version brings the packaged manifest, without asking any server.
    const auto asked = server.Requested().size();
    ASSERT_TRUE(RunToEnd(main, main.DownloadManifestFile()));
    EXPECT_EQ(main.manifestLineAry, (std::vector<std::string>{"packaged\r", "manifest", ""}));
    EXPECT_EQ(server.Requested().size(), asked);

    // Each round needs a fresh fixture without the files stored by the last one. It ends with
    // SetUp because the test framework calls TearDown once more after the body.
    TearDown();
    log.Clear();
    std::filesystem::remove_all(tmp / "persistent");
    SetUp();
  }
}

// Once no request is left that could still answer, waiting for the time-out is pointless. The
// packaged version is taken at once, and the DownLoadFail event stays reserved for the time-out.
TEST_F(VersionCheckTest, ReleaseBuildWhoseRequestsAllFailEndsAtOnceWithoutWarningOrEvent) {
  server.Set("/broken/rs_*", Answer{.status = 500});
  Start();
  MakeRelease();
  Main& main = BareMain({server.Url("/broken"), server.Url("/missing")});
  ASSERT_TRUE(RunToEnd(main, main.DownloadVersionFile()));
  EXPECT_LT(Time::unscaledTime, 1.0);
  EXPECT_EQ(main.version, "5");
  EXPECT_TRUE(main.versionInside);
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
  EXPECT_EQ(AnalyticsIds(), std::vector<std::string>{"LoadVersion:Start:1.0"});
}

// The version becomes part of a path such as res/manifest_5.dat, so text that would leave that
// folder is refused along with empty and control characters. "/../x" is listed because it does so
// only after the prefix: res/manifest_/../x.
TEST_F(VersionCheckTest, AnswersThatNameNoUsableVersionAreRefusedLikeFailedOnes) {
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"empty body", ""},
      {"empty first line", "\ncs\n"},
      {"control character", "7\x01\n"},
      {"tab", "7\t\n"},
      {"lone carriage return", "7\r8\n"},
      {"climbs out of res", "../../prefs\n"},
      {"absolute after the prefix", "/../x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("/bad/rs_*", Answer{.body = c.body});
    // The delay lets the bad answer arrive first. It must not win or stop the check, which goes on
    // to the good server.
    server.Set("/good/rs_*", Answer{.body = "8\n", .delay = 200ms});
    Start();
    Main& main = BareMain({server.Url("/bad"), server.Url("/good")});
    ASSERT_TRUE(RunToEnd(main, main.DownloadVersionFile()));
    EXPECT_EQ(main.version, "8");
    EXPECT_EQ(main.httpUrl, server.Url("/good"));
    const auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("refused the answer of " + server.Url("/bad/rs_")), std::string::npos) << warnings[0];

    // Alone in a release build, a refused answer leaves the packaged version.
    TearDown();
    log.Clear();
    std::filesystem::remove_all(tmp / "persistent");
    SetUp();
    Start();
    MakeRelease();
    Main& alone = BareMain({server.Url("/bad")});
    ASSERT_TRUE(RunToEnd(alone, alone.DownloadVersionFile()));
    EXPECT_EQ(alone.version, "5");
    EXPECT_TRUE(alone.versionInside);
    // A refused answer counts as a failed request and not as a time-out, so it leaves no event
    // beyond the start.
    EXPECT_EQ(AnalyticsIds(), std::vector<std::string>{"LoadVersion:Start:1.0"});
    TearDown();
    log.Clear();
    std::filesystem::remove_all(tmp / "persistent");
    SetUp();
  }
}

// Here the whole boot runs from its scene, with the servers read from the packaged http.dat.
// Neither server gives a version at first, one with status 503 and one without any answer set.
TEST_F(VersionCheckTest, DevelopmentBuildShowsTheRetryScreenUntilTappedThenAsksEveryServerUnderNewGuids) {
  WritePackageFile("http.dat", "servers\n" + server.Url("/a") + "\n" + server.Url("/b") + "\n");
  server.Set("/a/rs_*", Answer{.status = 503});
  Start();
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
  ASSERT_TRUE(StepUntil(RetryShown));
  const auto firstA = Guids("/a"), firstB = Guids("/b");
  ASSERT_EQ(firstA.size(), 1u);
  ASSERT_EQ(firstB.size(), 1u);
  // No time-out in a development build: the screen waits for the tap, however long.
  engine->clock.Move(std::chrono::hours(1));
  for (int i = 0; i < 120; ++i) engine->Step(1.0f / 60);
  EXPECT_TRUE(RetryShown());
  // One request per server and nothing more: the check does not retry by itself while the screen
  // waits.
  EXPECT_EQ(server.Requested().size(), 2u);
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

  // A second round that fails too reaches both servers under new GUIDs (an answer accepted
  // early would abort the other request, maybe before it went out).
  FindLoading()->button->Click();
  ASSERT_TRUE(StepUntil([&] { return Guids("/a").size() == 2 && Guids("/b").size() == 2; }));
  for (const auto& guid : Guids("/a")) EXPECT_FALSE(firstB.count(guid));
  ASSERT_TRUE(StepUntil(RetryShown));
  // The answer is set before the tap, so that the third round finds it. One good server is enough,
  // although the other still fails.
  server.Set("/b/rs_*", Answer{.body = "4\n"});
  FindLoading()->button->Click();
  ASSERT_TRUE(StepUntil([&] { return Has(AnalyticsIds(), "LoadVersion:Success:1.0:127"); }));
  EXPECT_FALSE(RetryShown());
  EXPECT_FALSE(Has(AnalyticsIds(), "LoadVersion:DownLoadFail:1.0"));
}

// The packaged version is only a fallback. Without it the check logs an error but still asks the
// servers and takes their answer.
TEST_F(VersionCheckTest, MissingPackagedVersionIsAClearErrorAndAServerAnswerStillCounts) {
  std::filesystem::remove(tmp / "package" / "manifest_version.dat");
  server.Set("/cdn/rs_*", Answer{.body = "3\n"});
  Start();
  Main& main = BareMain({server.Url("/cdn")});
  ASSERT_TRUE(RunToEnd(main, main.DownloadVersionFile()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪Main.DownloadVersionFile the package has no manifest_version.dat"));
  EXPECT_EQ(main.version, "3");
}

}  // namespace
}  // namespace hatchway::test
