// Interrupted bundle downloads resumed from their kept bytes, against hatchway-serve's server
// with its fault switches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "integration/file_text.h"
#include "platform/core/sha256.h"
#include "resources/res_manager.h"
#include "serve/content_server.h"
#include "serve/file_validator.h"
#include "support/res_engine.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kSize = 5 * kMiB;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(n, '\0');
  for (auto& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class ResResume : public ::testing::Test {
 protected:
  void SetUp() override { served.Write("big.ab", body); }

  // Serves the content folder with faults, and builds a catalogue of the one bundle, listed.
  void Start(FaultRules faults = {}) {
    server = std::make_unique<ContentServer>(ServeOptions{.root = served.path(), .faults = std::move(faults)});
    server->Start();
    const std::vector<std::string> lines = {"big.ab", "", std::to_string(kSize), "0", ""};
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    const BundleHashList hashes{Sha256Of(Bytes(text)), {{"big.ab", kSize, Sha256Of(Bytes(body))}}};
    ResManager::Reset();
    ASSERT_TRUE(ResManager::PrepareForAb(server->url(), lines, {}, &hashes));
    ResManager::Init();
  }
  ResItemPtr Item() { return ResManager::resItemList.at(0); }
  fs::path Partial() { return res.persistent() / ResManager::keptFolder / "partial/big.ab"; }
  // Bytes kept from an earlier run, with the validator the server gave then.
  void Keep(const std::string& bytes, const std::string& validator) {
    fs::create_directories(Partial().parent_path());
    std::ofstream(Partial(), std::ios::binary) << bytes;
    std::ofstream(Partial().string() + ".validator", std::ios::binary) << validator;
  }
  std::string ServedEtag() {
    struct stat st {};
    ::stat((served / "big.ab").c_str(), &st);
    return ValidatorOf(st).etag;
  }
  // Fetches the bundle; whether it came.
  bool Fetch() {
    ObjectPtr got;
    bool done = false;
    ResManager::DownloadResItem(Item(), ResLoadedHandler::From([&](ObjectPtr o) {
      got = o;
      done = true;
    }));
    EXPECT_TRUE(test::StepUntil(res.engine(), [&] { return done; }, 0.016f, std::chrono::seconds(60)));
    return got != nullptr;
  }
  void ExpectTheBundle() {
    EXPECT_TRUE(Item()->abFileExists);
    EXPECT_TRUE(test::ReadText(Item()->abFile) == body) << "byte for byte";
    EXPECT_FALSE(fs::exists(Partial()));
    EXPECT_FALSE(fs::exists(Partial().string() + ".validator"));
  }

  const std::string body = RandomBytes(kSize, 1);
  test::TempDir served;
  test::ResEngine res;
  std::unique_ptr<ContentServer> server;
};

TEST_F(ResResume, EveryAttemptCutAfterTwoMiBStillBringsTheBundleInThreeAttempts) {
  // Without resuming each attempt would start over and be cut at the same place.
  Start({.cutAfter = {{static_cast<int>(2 * kMiB), "/big.ab"}}});
  ASSERT_TRUE(Fetch());
  ExpectTheBundle();
}

TEST_F(ResResume, KeptBytesThatCannotBeContinuedAreAFreshStart) {
  const struct {
    const char* what;
    std::string kept;
    bool rightValidator;
  } cases[] = {
      {"the server's file changed since", body.substr(0, 3 * kMiB), false},
      {"longer than the record", body + "more", true},
      // Continued, the hash fails; the next attempt starts over.
      {"kept bytes damaged", RandomBytes(3 * kMiB, 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(res.persistent());
    Start();
    Keep(c.kept, c.rightValidator ? ServedEtag() : "\"an older one\"");
    ASSERT_TRUE(Fetch());
    ExpectTheBundle();
  }
}

TEST_F(ResResume, AResumedDownloadCountsItsKeptBytesAndKeepsWhatCameWhenAborted) {
  Start({.stallAfter = {{static_cast<int>(kMiB), "/big.ab"}}});
  Keep(body.substr(0, 3 * kMiB), ServedEtag());
  ObjectPtr got = MakeBox(0);
  ResManager::DownloadResItem(Item(), ResLoadedHandler::From([&](ObjectPtr o) { got = o; }));
  // From the start of the attempt: 3 of 5 MiB are there.
  ASSERT_TRUE(test::StepUntil(res.engine(), [&] { return Item()->downloadProgress > 0; }, 0.016f));
  EXPECT_GE(Item()->downloadProgress, 0.6f);
  // Only the rest was asked for: one more MiB makes 4 of 5.
  ASSERT_TRUE(test::StepUntil(res.engine(), [&] { return Item()->downloadProgress >= 0.8f; }, 0.016f, std::chrono::seconds(60)));
  ResManager::AbortDownloadByResItem(Item());
  server->Stop();
  ASSERT_TRUE(test::StepUntil(res.engine(), [&] { return ResManager::downloadItemList.empty(); }, 0.016f, std::chrono::seconds(60)));
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(Item()->abFileExists);
  EXPECT_FALSE(fs::exists(Item()->abFile));
  EXPECT_EQ(fs::file_size(Partial()), 4 * kMiB);
  EXPECT_TRUE(test::ReadText(Partial()) == body.substr(0, 4 * kMiB));
}

}  // namespace
}  // namespace hatchway
