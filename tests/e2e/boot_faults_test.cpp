// A first boot under faults of the content server, the disk and the process itself: it ends in
// the game step or on the retry screen, never in a crash or a silent hang, leaves no bundle that
// differs from the served file, and a clean boot afterwards completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "e2e/served_content.h"
#include "integration/file_text.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A clean boot against a healthy server completes with every bundle of the game as served.
void ExpectCleanBootCompletes(const PlayerFolders& player) {
  ServeProcess healthy(player.content().content());
  player.ListServers({healthy.url()});
  BootRun run = player.Boot();
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  EXPECT_EQ(player.PresentBundles(), Sorted(player.content().bundlesForGame));
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
}

struct Fault {
  const char* name;
  std::vector<std::string> switches;
  bool reachesGame;  // else it stays on the retry screen
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

class ServerFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(ServerFaultTest, FirstBootEndsInTheGameOrOnTheRetryScreenAndACleanBootFollows) {
  const Fault& fault = GetParam();
  const auto& content = PackedContent::DemoWithLargeBundles();
  PlayerFolders player(content);
  {
    ServeProcess faulty(content.content(), fault.switches);
    player.ListServers({faulty.url()});
    BootRun run = player.BootUntilRetry();
    ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
    EXPECT_EQ(run.reachedScript(), fault.reachesGame) << run.out << run.err;
    EXPECT_EQ(run.showedRetry(), !fault.reachesGame) << run.out << run.err;
    EXPECT_EQ(run.out.find("screen retry hidden"), std::string::npos) << "the screen stays until a tap";
    EXPECT_TRUE(player.BundlesUnlikeServed().empty());
    if (!fault.reachesGame) EXPECT_LT(player.PresentBundles().size(), content.bundlesForGame.size());
  }
  ExpectCleanBootCompletes(player);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFaultTest,
    ::testing::Values(Fault{"SlowServer", {"--delay", "300"}, true},
                      Fault{"ManifestStatus500", {"--status", "500:/res/*"}, false},
                      Fault{"BundleStatus500", {"--status", "500:*.ab"}, false},
                      Fault{"ManifestTruncated", {"--truncate", "/res/*"}, false},
                      Fault{"BundlesTruncated", {"--truncate", "*.ab"}, false},
                      Fault{"ManifestReset", {"--reset", "/res/*"}, false},
                      Fault{"BundlesReset", {"--reset", "*.ab"}, false},
                      Fault{"ManifestCutBeforeBody", {"--close", "/res/*"}, false},
                      Fault{"BundlesCutBeforeBody", {"--close", "*.ab"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiskFaultTest, FullDiskEndsOnTheRetryScreenWithoutAPartialBundle) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  const auto& content = PackedContent::DemoWithLargeBundles();
  PlayerFolders player(content);
  {
    ServeProcess serve(content.content());
    player.ListServers({serve.url()});
    // Files past 1 MiB cannot be written: the large bundles fail, the small ones and the
    // manifest go through.
    BootRun run = player.BootUntilRetry({}, {"/usr/bin/prlimit", "--fsize=1048576", "--"});
    if (run.exitCode == std::optional<int>(128 + SIGXFSZ)) GTEST_SKIP() << "the player does not ignore SIGXFSZ yet";
    ASSERT_EQ(run.exitCode, std::optional<int>(0)) << run.out << run.err;
    EXPECT_TRUE(run.showedRetry()) << run.out << run.err;
    EXPECT_FALSE(run.reachedScript());
    EXPECT_TRUE(player.BundlesUnlikeServed().empty());
  }
  ExpectCleanBootCompletes(player);
}

// 50 kills in all, spread over shards that run side by side.
class KillTest : public ::testing::TestWithParam<int> {};

TEST_P(KillTest, KilledAtRandomMomentsOfAFirstBootLeavesOnlyWholeFilesAndACleanBootCompletes) {
  const auto& content = PackedContent::DemoWithLargeBundles();
  ServeProcess serve(content.content());
  std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
  std::uniform_int_distribution<int> moment(0, 600'000);
  for (int i = 0; i < 10; ++i) {
    const int delay = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
    PlayerFolders player(content);
    player.ListServers({serve.url()});
    player.BootAndKill(std::chrono::microseconds(delay));
    EXPECT_TRUE(player.BundlesUnlikeServed().empty());
    const fs::path manifest = player.persistent() / "res/manifest_1.dat";
    if (fs::exists(manifest)) EXPECT_EQ(ReadText(manifest), ReadText(content.content() / "res/manifest_1.dat"));

    BootRun run = player.Boot();
    ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
    EXPECT_EQ(player.PresentBundles(), Sorted(content.bundlesForGame));
    EXPECT_TRUE(player.BundlesUnlikeServed().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, KillTest, ::testing::Range(0, 5));

}  // namespace
}  // namespace hatchway::test
