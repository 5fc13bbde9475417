#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/storage/atomic_file.h"
#include "support/killed_child.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSize = 256 * 1024;

// Version g of the file: g in its first bytes, then a pattern that differs for every g.
std::vector<std::uint8_t> Content(std::uint64_t g) {
  std::vector<std::uint8_t> bytes(kSize);
  std::memcpy(bytes.data(), &g, sizeof g);
  for (std::size_t i = sizeof g; i < kSize; ++i) bytes[i] = static_cast<std::uint8_t>(g * 131 + i / 7);
  return bytes;
}

TEST(WriteFileAtomicKill, TargetIsAbsentOrAWholeVersionAndTheRestIsCleanedUp) {
  test::TempDir dir;
  const fs::path target = dir / "res/bundle.ab";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::uint64_t next = 0;
  std::int64_t newestReported = -1;
  std::size_t removed = 0;
  // At least 25 kills, and more (up to a bound) until one has landed in the middle of a write.
  for (int round = 0; round < 25 || (removed == 0 && round < 200); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::uint64_t first = next;
    const auto child = test::RunAndKill(std::chrono::microseconds(500 + random() % 40000), [&](const test::Report& report) {
      for (std::uint64_t g = first;; ++g) {
        WriteFileAtomic(target, Content(g));
        report(g);
      }
    });
    ASSERT_TRUE(child.killed);
    const std::uint64_t inFlight = first + child.reports.size();
    if (!child.reports.empty()) newestReported = static_cast<std::int64_t>(inFlight - 1);

    if (!fs::exists(target)) {
      // Only before any write has completed (those killed so far may have reported none).
      ASSERT_EQ(newestReported, -1) << "a written file went missing";
    } else {
      std::ifstream in(target, std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      ASSERT_EQ(bytes.size(), kSize);
      std::uint64_t g;
      std::memcpy(&g, bytes.data(), sizeof g);
      ASSERT_GE(static_cast<std::int64_t>(g), newestReported);
      ASSERT_LE(g, inFlight);
      ASSERT_EQ(bytes, Content(g)) << "version " << g << " is not whole";
    }

    removed += RemoveStaleTempFiles(dir.path());
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) left.push_back(entry.path().string());
    ASSERT_LE(left.size(), 2u) << "more than res/ and the target: " << left.back();
    next = inFlight + 1;
  }
  EXPECT_GT(newestReported, 0);
  EXPECT_GT(removed, 0u) << "no kill landed during a write";
}

}  // namespace
}  // namespace hatchway
