// A large bundle whose transfer is cut resumes where it stopped: on the next attempt, and on the
// next boot after the player was killed.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/served_content.h"
#include "integration/file_text.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;

// With about 52.4 million bytes in huge.ab, cutting each response here takes three requests: 0 to
// 20 million, on to 40 million, then the last 12.4 million.
constexpr std::uint64_t kCut = 20'000'000;

struct Served {
  std::uint64_t bytes = 0;  // of the bundle's bodies
  int ranges = 0;           // requests that asked for the rest
};

// What hatchway-serve's request lines say of /huge.ab: a line without "body N" sent the whole file.
Served ServedOfHuge(const std::vector<std::string>& requests, std::uint64_t size) {
  Served served;
  const std::regex line("GET /huge\\.ab (\\d+)(.*)");
  const std::regex body(" body (\\d+)");
  for (const auto& r : requests) {
    std::smatch m, b;
    if (!std::regex_match(r, m, line)) continue;
    // A named copy, because the matches in b point into this string and are read after the search.
    const std::string notes = m[2];
    served.ranges += notes.find(" range bytes=") != std::string::npos;
    // The status code is not looked at, so any line without a body count adds the full size.
    served.bytes += std::regex_search(notes, b, body) ? std::stoull(b[1]) : size;
  }
  return served;
}

class ServedResumeTest : public ::testing::Test {
 protected:
  const PackedContent& content = PackedContent::DemoWithA50MiBBundle();
  // Initialised from content, so it must stay declared after it.
  const std::uint64_t size = fs::file_size(content.content() / "huge.ab");
};

TEST_F(ServedResumeTest, ATransferCutByTheServerResumesOnTheNextAttempt) {
  ServeProcess serve(content.content(), {"--cut-after", std::to_string(kCut) + ":/huge.ab"});
  PlayerFolders player(content);
  player.ListServers({serve.url()});
  BootRun run = player.Boot({}, std::chrono::seconds(60));
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  EXPECT_TRUE(player.BundlesUnlikeServed().empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 50 MiB strings.
  EXPECT_TRUE(ReadText(player.persistent() / "huge.ab") == ReadText(content.content() / "huge.ab"));
  const Served served = ServedOfHuge(serve.Requests(), size);
  EXPECT_GE(served.ranges, 2) << testing::PrintToString(serve.Requests());
  // Resending even one 20 million byte piece would bring the total to about 1.38 sizes, over this
  // bound.
  EXPECT_LT(static_cast<double>(served.bytes), 1.2 * static_cast<double>(size));
}

TEST_F(ServedResumeTest, APlayerKilledMidTransferResumesOnTheNextBoot) {
  PlayerFolders player(content);
  const fs::path partial = player.persistent() / ".hatchway/partial/huge.ab";
  Served served;
  {
    ServeProcess stalling(content.content(), {"--stall-after", std::to_string(kCut) + ":/huge.ab"});
    player.ListServers({stalling.url()});
    ASSERT_TRUE(player.BootAndKillWhen([&] {
      std::error_code ec;
      // While the file does not exist, the error_code overload returns the largest value instead
      // of throwing, so the wait goes on. The stall holds the file at exactly kCut, which makes
      // equality enough.
      return fs::file_size(partial, ec) == kCut;
    }));
    served = ServedOfHuge(stalling.Requests(), size);
  }
  // An unfinished transfer must not appear under the bundle's final name.
  EXPECT_FALSE(fs::exists(player.persistent() / "huge.ab"));

  ServeProcess serve(content.content());
  player.ListServers({serve.url()});
  BootRun run = player.Boot({}, std::chrono::seconds(60));
  ASSERT_TRUE(run.reachedScript()) << run.out << run.err;
  EXPECT_TRUE(ReadText(player.persistent() / "huge.ab") == ReadText(content.content() / "huge.ab"));
  EXPECT_FALSE(fs::exists(partial));
  const Served second = ServedOfHuge(serve.Requests(), size);
  // This server neither cuts nor stalls, so a single range request has to bring everything that is
  // left.
  EXPECT_EQ(second.ranges, 1) << testing::PrintToString(serve.Requests());
  EXPECT_NE(std::find(serve.Requests().begin(), serve.Requests().end(),
                      "GET /huge.ab 206 range bytes=" + std::to_string(kCut) + "- body " + std::to_string(size - kCut)),
            serve.Requests().end())
      << testing::PrintToString(serve.Requests());
  // Counts both servers together: a second boot starting again from zero would exceed the bound.
  EXPECT_LT(static_cast<double>(served.bytes + second.bytes), 1.2 * static_cast<double>(size));
}

}  // namespace
}  // namespace hatchway::test
