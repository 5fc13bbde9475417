// A process downloading a catalogue is killed at random moments. Whatever moment it dies, a
// fresh catalogue counts only whole bundles as present, and the temporary files of the writes
// it cut short are gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/sha256.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/storage/bundle_hash_list.h"
#include "resources/catalogue/folder_listing.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"
#include "support/killed_child.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"
#include "support/zip_bundle.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kBundles = 10;
constexpr std::uint64_t kDone = 1000;

std::string Noise(std::size_t size, std::mt19937& random) {
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(random());
  return s;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t TempFilesIn(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& f : ListFilesRecursive(folder)) n += f.ends_with(".part");
  return n;
}

// The content server in a process of its own, so that this one has no threads when it forks
// the downloaders.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& zips) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      LoopbackHttpServer server;
      for (std::size_t i = 0; i < zips.size(); ++i) {
        // Slow enough that kills land during transfers and writes alike. With a validator the
        // downloader keeps what a kill cut short and asks for the rest, which this server, knowing
        // no ranges, answers whole: the kept bytes are started over.
        server.Set("/b" + std::to_string(i) + "/bundle.ab",
                   LoopbackHttpServer::Answer{.body = zips[i], .headers = {{"ETag", "\"b" + std::to_string(i) + "\""}},
                                              .pieceSize = 64 * 1024, .pause = 2ms});
      }
      const int port = server.port();
      if (::write(fds[1], &port, sizeof port) != sizeof port) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    if (pid_ < 0 || ::read(fds[0], &port_, sizeof port_) != sizeof port_) port_ = -1;
    ::close(fds[0]);
  }
  ~ServerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = -1;
};

EngineOptions Folders(const test::TempDir& dir) {
  EngineOptions options;
  options.app.dataPath = dir / "data";
  options.app.streamingAssetsPath = dir / "package";
  options.app.persistentDataPath = dir / "persistent";
  return options;
}

// The child: builds the catalogue from what is on disk and fetches what is missing, reporting
// each bundle once it is marked present.
void Download(const test::TempDir& dir, const std::string& url, const std::vector<std::string>& lines,
              const BundleHashList& hashes, const test::Report& report) {
  EngineOptions options = Folders(dir);
  options.http = std::make_shared<HttpClient>();
  Engine engine(std::move(options));
  engine.scene.Create("Main")->AddComponent<CoroutineManager>();
  engine.Step(0.016f);
  if (!ResManager::PrepareForAb(url, lines, {}, &hashes)) ::_exit(5);
  ResManager::Init();
  auto result = ResManager::LoadAbForGame();
  std::vector<bool> reported(kBundles);
  for (int frame = 0; frame < 20000 && result->isLoading; ++frame) {
    engine.Step(0.016f);
    for (std::size_t i = 0; i < kBundles; ++i) {
      if (!reported[i] && ResManager::resItemList[i]->abFileExists) {
        reported[i] = true;
        report(i);
      }
    }
    std::this_thread::sleep_for(1ms);
  }
  report(kDone);
  for (;;) ::pause();  // until killed, so that every round ends the same way
}

TEST(ResManagerKill, AKilledDownloadNeverLeavesAPartialBundleCountedOrTemporaryFilesBehind) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::vector<std::string> zips;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kBundles; ++i) {
    zips.push_back(test::ZipBytes({{"Assets/Resources/b" + std::to_string(i) + ".bytes", Noise(1 << 20, random)}}));
    lines.insert(lines.end(), {"b" + std::to_string(i) + "/bundle.ab", "Assets/Resources/b" + std::to_string(i) + ".bytes",
                               std::to_string(zips.back().size()), "0", ""});
  }
  // Checked against their hashes: downloads are resumed from the bytes a kill left, and files
  // are trusted on the record of their check.
  std::string manifest;
  for (std::size_t i = 0; i < lines.size(); ++i) manifest += (i ? "\n" : "") + lines[i];
  const auto bytes = [](const std::string& s) { return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
  BundleHashList hashes{Sha256Of(bytes(manifest)), {}};
  for (std::size_t i = 0; i < kBundles; ++i) hashes.bundles.push_back({lines[i * 5], zips[i].size(), Sha256Of(bytes(zips[i]))});
  ServerProcess server(zips);
  ASSERT_GT(server.port(), 0);
  test::TempDir dir;
  ResManager::Reset();

  int cutShort = 0;
  std::size_t tempFilesSeen = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto child = test::RunAndKill(std::chrono::microseconds(5000 + random() % 150000),
                                        [&](const test::Report& report) { Download(dir, server.Url(), lines, hashes, report); });
    ASSERT_TRUE(child.killed) << "the downloader ended by itself";
    const bool finished = !child.reports.empty() && child.reports.back() == kDone;
    cutShort += !finished;
    tempFilesSeen += TempFilesIn(dir / "persistent");

    // A fresh run looks at what the killed one left.
    Engine engine(Folders(dir));
    ASSERT_TRUE(ResManager::PrepareForAb(server.Url(), lines, {}, &hashes));
    EXPECT_EQ(TempFilesIn(dir / "persistent"), 0u);
    for (std::size_t i = 0; i < kBundles; ++i) {
      const auto& item = *ResManager::resItemList[i];
      if (item.abFileExists) {
        ASSERT_EQ(Read(item.abFile), zips[i]) << "bundle " << i << " counted as present but not whole";
      }
    }
    for (std::uint64_t i : child.reports) {
      if (i != kDone) {
        EXPECT_TRUE(ResManager::resItemList.at(i)->abFileExists) << "reported bundle " << i;
      }
    }
    // Leave work for the next round.
    for (std::size_t i = 0; i < kBundles; ++i) {
      if (random() % 2) fs::remove(ResManager::resItemList[i]->abFile);
    }
    ResManager::Reset();
  }
  EXPECT_GT(cutShort, 0) << "no kill landed while downloading";
  RecordProperty("rounds_cut_short", cutShort);
  RecordProperty("temporary_files_left_by_kills", static_cast<int>(tempFilesSeen));
}

}  // namespace
}  // namespace hatchway
