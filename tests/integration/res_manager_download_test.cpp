// The resource manager against a real HTTP server on loopback: real zip bundles downloaded
// through the queue with libcurl, written under new folders, found again by a fresh catalogue,
// loaded and read back; and the faults a content server can show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "integration/packed_fixture.h"
#include "launch/server_list.h"
#include "platform/bundle/asset_bundle.h"
#include "platform/bundle/prefab_asset.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"
#include "platform/core/log.h"
#include "platform/core/sha256.h"
#include "resources/catalogue/folder_listing.h"
#include "resources/res_manager.h"
#include "serve/content_server.h"
#include "support/file_size_limit.h"
#include "support/loopback_http_server.h"
#include "support/res_engine.h"
#include "support/step_until.h"
#include "support/zip_bundle.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Answer = LoopbackHttpServer::Answer;

// Every byte value, in a pattern that does not repeat soon: what a code module looks like.
std::string Binary(std::size_t size, unsigned seed) {
  // The bytes come from a xorshift generator, which never leaves zero once it is there, so x must
  // start nonzero. The + 1 ensures that for seed 0, and the seeds used here (1, 2, 3 and 9) start
  // nonzero too. The same seed gives the same bytes on each call, and they hardly compress, so a
  // zip of 300 KiB of them stays far above the 100 KiB limit that one test sets.
  std::string bytes(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  return bytes;
}

// One bundle to be served. The path in file serves both as the URL path, after a slash, and as the
// name in the manifest lines, so the two can't drift apart.
struct Bundle {
  std::string file;
  int level;
  std::string deps;
  test::BundleEntries assets;  // paths inside the resources tree
};

// The order matters, as tests pick bundles by position: 0 is common.ab, 1 is dll.ab and 3 is
// level1.ab. The same positions hold in bundles, zips and ResManager::resItemList.
std::vector<Bundle> Content() {
  return {
      {"shared/common/common.ab", 0, "", {{"ui/Common/strings.txt", "héllo, 世界\n"}}},
      {"code/dll.ab", 0, "0", {{"dll.bytes", Binary(300 * 1024, 1)}}},
      {"ui/panels/panels.ab", 1, "0",
       {{"ui/panel.prefab", R"({"objects":[{"name":"Panel","components":[]}]})"}, {"ui/raw.bin", Binary(4096, 2)}}},
      {"levels/deep/er/level1.ab", 3, "0,2", {{"levels/level1.txt", Binary(700 * 1024, 3)}}},
  };
}

// Builds the manifest, five lines for each bundle: file, asset names joined by commas, size, level
// and deps. zips must run parallel to bundles, as the size is that of the whole zip and not of the
// assets in it. An empty deps still takes its line, so the groups of five stay aligned.
std::vector<std::string> Lines(const std::vector<Bundle>& bundles, const std::vector<std::string>& zips) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    std::string names;
    // SetUp names the zip entries through the same mapping, so a name in the manifest finds its
    // entry in the bundle.
    for (const auto& [path, _] : bundles[i].assets) names += (names.empty() ? "" : ",") + ResManager::GetABResourcesPath(path);
    lines.insert(lines.end(), {bundles[i].file, names, std::to_string(zips[i].size()), std::to_string(bundles[i].level),
                               bundles[i].deps});
  }
  return lines;
}

// Counts downloads still under their temporary name; the tests expect 0 after success and failure
// alike.
std::size_t TempFilesIn(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& f : ListFilesRecursive(folder)) n += f.ends_with(".part");
  return n;
}

// SetUp builds and serves the bundles but leaves ResManager alone. Each test calls Catalogue
// before it uses Item or starts a download, and may replace an answer of the server before or
// after that.
class ResDownload : public ::testing::Test {
 protected:
  // The manifest lines come last because they need the size of each finished zip.
  void SetUp() override {
    for (const auto& b : bundles) {
      test::BundleEntries entries;
      for (const auto& [path, content] : b.assets) entries.emplace_back(ResManager::GetABResourcesPath(path), content);
      zips.push_back(test::ZipBytes(entries));
      server->Set("/" + b.file, Answer{.body = zips.back()});
    }
    lines = Lines(bundles, zips);
  }
  // With listed, the bundles are checked against a hash list of the served bodies.
  void Catalogue(bool listed = false) {
    // ResManager keeps its state in statics, so the reset makes this a new run of the program,
    // while files already in the persistent folder stay to be found. The server must still exist,
    // as its URL is asked for below.
    ResManager::Reset();
    std::string text;
    // Newlines go between the lines only, none after the last: "a" and "b" give "a\nb". The hash
    // taken below covers exactly this text.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    BundleHashList hashes{Sha256Of(Bytes(text)), {}};
    // Hashes are taken from zips, not from what the server holds at the moment, so a test that
    // swaps an answer gets a body that the list does not match.
    for (std::size_t i = 0; i < bundles.size(); ++i) hashes.bundles.push_back({bundles[i].file, zips[i].size(), Sha256Of(Bytes(zips[i]))});
    ASSERT_TRUE(ResManager::PrepareForAb(server->Url(""), lines, {}, listed ? &hashes : nullptr));
    ResManager::Init();
  }
  // Only a view: the string must outlive the span.
  static std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return test::StepUntil(res.engine(), done, 0.016f, limit);
  }
  // Looks in the current list on each call, so after another Catalogue it gives the new item and
  // not one from the earlier run. A position past the end throws.
  ResItemPtr Item(std::size_t i) { return ResManager::resItemList.at(i); }

  std::vector<Bundle> bundles = Content();
  std::vector<std::string> zips;
  std::vector<std::string> lines;
  // Held by pointer so that a test can destroy it in mid-transfer. It is declared before the
  // engine, so otherwise it outlives the engine.
  std::unique_ptr<LoopbackHttpServer> server = std::make_unique<LoopbackHttpServer>();
  test::ResEngine res;
  LogCapture log;
};

// A file that can't be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps empty lines, which the manifest needs for a bundle without deps. The piece after the last
// newline is kept too: "a\n\nb" gives "a", "" and "b", and "a\n" gives "a" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Content packed by hatchway-pack and served by hatchway-serve, as in production.
TEST(ResPacked, BundlesAreFetchedWrittenFoundAgainAndReadBackByteForByte) {
  // Declared first so that the packed folder is removed only after the server and the engine are
  // gone.
  test::PackedFixture packed;
  ContentServer server({.root = packed.content()});
  server.Start();
  test::ResEngine res;
  const auto lines = SplitLines(ReadFile(packed.content() / "res/manifest_7.dat"));
  const auto shipped = ParseServerList(ReadFile(packed.package() / "http.dat")).files;
  // Runs twice: once before anything is downloaded, and again as a second start over the files
  // that the first left behind.
  auto catalogue = [&] {
    ResManager::Reset();
    res.engine().app.streamingAssetsPath = packed.package();
    ASSERT_TRUE(ResManager::PrepareForAb(server.url(), lines, shipped));
    ResManager::Init();
  };
  auto item = [](const std::string& asset) { return ResManager::GetResItem(asset); };
  catalogue();
  ASSERT_EQ(ResManager::resItemList.size(), 4u);
  EXPECT_TRUE(item("ui/icon.png")->abFileExists);  // shipped in the package
  EXPECT_EQ(item("ui/icon.png")->abFile, ResManager::GetStreamingPath("common.ab"));

  auto game = ResManager::LoadAbForGame();
  ASSERT_TRUE(test::StepUntil(res.engine(), [&] { return !game->isLoading; }));
  ASSERT_TRUE(*Unbox<bool>(game->obj));
  for (const auto& bundle : ResManager::resItemList) {
    // Level 3 has not been fetched yet, and common.ab is used from the package, so neither has a
    // downloaded copy to compare.
    if (bundle->level == 3 || bundle->abFileName == "common.ab") continue;
    EXPECT_EQ(ReadFile(bundle->abFile), ReadFile(packed.content() / bundle->abFileName)) << bundle->abFileName;
  }
  EXPECT_FALSE(fs::exists(item("text/later.txt")->abFile));  // level 3 waits to be asked for

  // A new run finds the files and loads from them without a download.
  catalogue();
  for (const auto& bundle : ResManager::resItemList) EXPECT_EQ(bundle->abFileExists, bundle->level != 3) << bundle->abFileName;
  const auto resources = test::FixtureResources();
  for (const char* asset : {"dll.bytes", "text/hello.txt"}) {
    auto text = ResManager::Load<TextAsset>(asset);
    ASSERT_NE(text, nullptr) << asset;
    EXPECT_EQ(text->text(), ReadFile(resources / asset)) << asset;
  }
  // The texture is compared by its decoded pixels, with the source PNG put through the same
  // decoder.
  auto icon = ResManager::Load<Texture>("ui/icon.png");
  const std::string png = ReadFile(resources / "ui/icon.png");
  auto expected = Texture::FromPng("icon", std::vector<std::uint8_t>(png.begin(), png.end()));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(icon->pixels(), expected->pixels());
  ASSERT_NE(ResManager::Load<PrefabAsset>("ui/panel.prefab"), nullptr);
  // Root is looked for without stepping the engine, so the scene must be in place when the call
  // returns.
  ResManager::LoadScene("scenes/Level.json", nullptr);
  EXPECT_NE(res.engine().scene.Find("Root"), nullptr);

  // The on-demand bundle, under a folder of its own, comes when its asset is asked for.
  ObjectPtr got;
  auto later = ResManager::LoadAsync<TextAsset>("text/later.txt", ResLoadedHandler::From([&](ObjectPtr o) { got = o; }), 10);
  EXPECT_TRUE(later->isLoading);
  ASSERT_TRUE(test::StepUntil(res.engine(), [&] { return !later->isLoading; }));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::static_pointer_cast<TextAsset>(got)->text(), ReadFile(resources / "text/later.txt"));
  // The bundle's own folder, extra, is kept under the persistent path and had to be made by the
  // download.
  EXPECT_EQ(ResManager::GetPersistentPath("extra/ondemand.ab"), item("text/later.txt")->abFile);
  EXPECT_TRUE(item("text/later.txt")->abFileExists);
  EXPECT_EQ(TempFilesIn(res.persistent()), 0u);
}

// One way for the server to misbehave. Answers are given in turn and the last one repeats, so a
// single answer covers all three attempts. An empty reason means that the error line is not
// checked.
struct FaultCase {
  const char* what;
  std::vector<Answer> answers;  // for the dll bundle
  int hits;                     // requests that reach the server
  std::string reason{};  // of the error line of each attempt, when the body came but is not the bundle
};

TEST_F(ResDownload, FaultsOfTheServerAreFailedAttemptsAndLeaveNoFile) {
  const std::string body = zips[1];
  const std::vector<FaultCase> cases = {
      {"not found", {{.status = 404}}, 3},
      {"server error", {{.status = 500, .body = "oops"}}, 3},
      {"body shorter than announced", {{.body = body, .cutAfter = body.size() / 2}}, 3},
      {"chunked body cut off", {{.body = body, .cutAfter = body.size() / 3, .chunked = true}}, 3},
      {"cut off twice, then whole", {{.body = body, .cutAfter = 100}, {.status = 502}, {.body = body}}, 3},
      // Shorter than the manifest's size, though whole as far as the server says.
      {"short body with its own Content-Length", {{.body = body.substr(0, body.size() / 2)}}, 3,
       ": received " + std::to_string(body.size() / 2) + " bytes, the manifest lists " + std::to_string(body.size())},
      {"short chunked body", {{.body = body.substr(0, body.size() / 2), .chunked = true}}, 3,
       ": received " + std::to_string(body.size() / 2) + " bytes"},
      {"longer than the bundle, announced", {{.body = body + "more"}}, 3},
      {"longer than the bundle, sent on and on", {{.body = body + Binary(4 << 20, 9), .pieceSize = 64 * 1024, .chunked = true}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case that ends well leaves a real bundle behind. Without this the next catalogue would
    // find it and send no request.
    fs::remove_all(res.persistent());
    server->Set("/" + bundles[1].file, c.answers);
    Catalogue();
    // Starts non-null, so a null afterwards proves that the handler ran and was given null.
    ObjectPtr got = MakeBox(0);
    auto result = ResManager::LoadAsync<TextAsset>("dll.bytes", ResLoadedHandler::From([&](ObjectPtr o) { got = o; }), 5);
    ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
    EXPECT_EQ(server->Hits("/" + bundles[1].file), c.hits);
    const Answer& last = c.answers.back();
    // The last answer decides, as it is the one the third attempt gets. Only "cut off twice, then
    // whole" passes: its third answer has status 200, is not cut and equals the bundle. The longer
    // bodies also come whole with status 200, but differ from it.
    const bool succeeds = last.status == 200 && last.cutAfter == Answer::kWhole && last.body == body;
    EXPECT_EQ(got != nullptr, succeeds);
    EXPECT_EQ(Item(1)->abFileExists, succeeds);
    EXPECT_EQ(Item(1)->isDownloadError, !succeeds);
    EXPECT_EQ(fs::exists(Item(1)->abFile), succeeds);
    EXPECT_EQ(TempFilesIn(res.persistent()), 0u);
    if (!c.reason.empty()) {
      const std::string line = "ResManager.Download failed: " + Item(1)->abUrl + c.reason;
      const auto errors = log.Texts(LogLevel::Error);
      // An attempt may also end as a connection error (a chunked body over a reused connection),
      // which is not this line's.
      EXPECT_GE(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.starts_with(line); }), 1)
          << testing::PrintToString(errors);
    }
    // The reason of "short chunked body" is the beginning of the one before it, so error lines
    // left from that case would satisfy this one.
    log.Clear();
  }
}

TEST_F(ResDownload, WithAHashListOnlyTheListedBytesAreWrittenAndCount) {
  Catalogue(true);
  std::string other = zips[1];
  other[other.size() / 2] ^= 1;  // the same size: only the hash tells
  server->Set("/" + bundles[1].file, Answer{.body = other});
  // Without a handler, the outcome is read from result->obj.
  auto result = ResManager::LoadAsync<TextAsset>("dll.bytes", nullptr, 5);
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
  EXPECT_EQ(result->obj, nullptr);
  EXPECT_EQ(server->Hits("/" + bundles[1].file), 3);
  EXPECT_FALSE(Item(1)->abFileExists);
  EXPECT_FALSE(fs::exists(Item(1)->abFile));
  EXPECT_EQ(TempFilesIn(res.persistent()), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ResManager.Download failed: " + Item(1)->abUrl + ": the body's SHA-256 " +
                                                ToHex(Sha256Of(Bytes(other))) + " is not the listed " +
                                                ToHex(Sha256Of(Bytes(zips[1])))));

  // No new catalogue here: three failed attempts must not keep the same run from asking again.
  server->Set("/" + bundles[1].file, Answer{.body = zips[1]});
  result = ResManager::LoadAsync<TextAsset>("dll.bytes", nullptr, 5);
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
  ASSERT_NE(result->obj, nullptr);
  EXPECT_TRUE(Item(1)->abFileExists);
  // Recorded as verified: the next run trusts it without reading it.
  EXPECT_NE(ReadFile(res.persistent() / ResManager::keptFolder / "verified").find(" " + bundles[1].file + "\n"),
            std::string::npos);
  Catalogue(true);
  EXPECT_TRUE(Item(1)->abFileExists);

  // Other bytes written to the bundle's file from another URL: the bundle is no longer there.
  server->Set("/elsewhere", Answer{.body = other});
  bool done = false;
  // Goes past the item and names only its file. The body has the listed size but not the listed
  // hash, so the earlier record of verification must not vouch for it, in this run or in the next.
  ResManager::Download(server->Url("/elsewhere"), Item(1)->abFile, ResLoadedHandler::From([&](ObjectPtr) { done = true; }), -1);
  ASSERT_TRUE(StepUntil([&] { return done; }));
  EXPECT_FALSE(Item(1)->abFileExists);
  Catalogue(true);
  EXPECT_FALSE(Item(1)->abFileExists);
}

TEST_F(ResDownload, ABundlePastTheFileSizeLimitFailsAndTheQueueGoesOn) {
  Catalogue();
  ObjectPtr big = MakeBox(0), small = MakeBox(0);
  ResManager::DownloadResItem(Item(1), ResLoadedHandler::From([&](ObjectPtr o) { big = o; }));  // 300 KiB
  ResManager::DownloadResItem(Item(0), ResLoadedHandler::From([&](ObjectPtr o) { small = o; }));
  {
    // Covers just the stepping in which the queue writes its files. The zip of dll.ab is too large
    // for it, while the small common.ab queued behind fits and must still arrive.
    const test::FileSizeLimit limit(100 * 1024);
    ASSERT_TRUE(StepUntil([&] { return ResManager::downloadItemList.empty(); }));
  }
  EXPECT_EQ(big, nullptr);
  EXPECT_EQ(server->Hits("/" + bundles[1].file), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ResManager.Download failed: " + Item(1)->abUrl + ": "))
      << testing::PrintToString(log.Texts(LogLevel::Error));
  EXPECT_FALSE(Item(1)->abFileExists);
  EXPECT_FALSE(fs::exists(Item(1)->abFile));
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(Item(0)->abFileExists);
  EXPECT_EQ(TempFilesIn(res.persistent()), 0u);
}

TEST_F(ResDownload, EachAttemptEndsAtItsTimeOut) {
  Catalogue();
  // The answer is held back for 2.5 seconds, longer than the time-out of 1 passed below, so each
  // of the three attempts gives up first.
  server->Set("/" + bundles[1].file, Answer{.body = zips[1], .delay = 2500ms});
  ObjectPtr got = MakeBox(0);
  auto result = ResManager::LoadAsync<TextAsset>("dll.bytes", ResLoadedHandler::From([&](ObjectPtr o) { got = o; }), 1);
  // Three time-outs in a row need more room than the usual limit.
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }, std::chrono::seconds(60)));
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(server->Hits("/" + bundles[1].file), 3);
  EXPECT_FALSE(fs::exists(Item(1)->abFile));
}

TEST_F(ResDownload, AServerThatGoesAwayMidTransferFailsTheDownload) {
  Catalogue();
  const std::string& body = zips[3];
  // Eighths with pauses between them stretch the transfer to some hundreds of milliseconds, long
  // enough to stop the server inside it.
  server->Set("/" + bundles[3].file, Answer{.body = body, .pieceSize = body.size() / 8, .pause = 50ms});
  ObjectPtr got = MakeBox(0);
  ResManager::DownloadResItem(Item(3), ResLoadedHandler::From([&](ObjectPtr o) { got = o; }));
  // Some of the body must have come first, or this would only test a server that was never there.
  ASSERT_TRUE(StepUntil([&] { return Item(3)->downloadProgress > 0; }));
  // From here on server is null, so neither Catalogue nor Hits can be used.
  server.reset();
  ASSERT_TRUE(StepUntil([&] { return ResManager::downloadItemList.empty(); }));
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(Item(3)->abFileExists);
  EXPECT_TRUE(Item(3)->isDownloadError);
  EXPECT_FALSE(fs::exists(Item(3)->abFile));
  EXPECT_EQ(TempFilesIn(res.persistent()), 0u);
}

}  // namespace
}  // namespace hatchway
