// Downloads through the queue at 60 frames a second from hatchway-serve on loopback, beside curl
// fetching the same URLs five at a time, in the same run: 20 bundles of 8 MiB and 200 of 256 KiB;
// and the queue again with the bundles checked against a hash list as they arrive.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/core/sha256.h"
#include "platform/net/http_client.h"
#include "platform/storage/bundle_hash_list.h"
#include "resources/res_manager.h"
#include "serve/content_server.h"
#include "services/coroutine_manager.h"

namespace fs = std::filesystem;
using namespace hatchway;
using Clock = std::chrono::steady_clock;

namespace {

struct Set {
  const char* name;
  int count;
  std::size_t size;
};

// The files' names; their digests go to hashes.
std::vector<std::string> WriteFiles(const fs::path& root, const Set& set, std::vector<BundleHash>& hashes) {
  std::mt19937_64 gen(set.size);
  std::vector<char> bytes(set.size);
  std::vector<std::string> names;
  for (int i = 0; i < set.count; ++i) {
    for (auto& b : bytes) b = static_cast<char>(gen());
    names.push_back(std::string(set.name) + "/" + std::to_string(i) + ".ab");
    hashes.push_back({names.back(), set.size, Sha256Of({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})});
    fs::create_directories((root / names.back()).parent_path());
    std::ofstream(root / names.back(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return names;
}

long PeakRssMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// The queue at 60 frames a second, the files being the bundles of a catalogue (checked against
// their hashes when given): seconds and frames until every handler has been called.
std::pair<double, long> ThroughQueue(const std::string& base, const std::vector<BundleHash>& bundles,
                                     const fs::path& out, bool hashed) {
  EngineOptions o;
  o.virtualClock = false;
  o.http = std::make_shared<HttpClient>();
  o.app.persistentDataPath = out;
  Engine engine(std::move(o));
  SceneObject::Create("Launcher")->AddComponent<CoroutineManager>();
  engine.Step(0);
  ResManager::Init();
  std::vector<std::string> lines, names;
  BundleHashList list;
  for (const auto& b : bundles) {
    lines.insert(lines.end(), {b.name, "", std::to_string(b.size), "0", ""});
    names.push_back(b.name);
  }
  list.bundles = bundles;
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  list.manifest = Sha256Of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!ResManager::PrepareForAb(base, lines, {}, hashed ? &list : nullptr)) std::fprintf(stderr, "download_bench: refused\n");
  std::size_t done = 0, failed = 0;
  auto handler = ResLoadedHandler::From([&](ObjectPtr request) {
    ++done;
    if (!request) ++failed;
  });
  const auto start = Clock::now();
  for (const auto& name : names) ResManager::Download(base + "/" + name, (out / name).string(), handler, -1);
  const auto frame = std::chrono::microseconds(1000000 / 60);
  auto next = start;
  long frames = 0;
  while (done < names.size() && frames < 60 * 600) {
    next += frame;
    std::this_thread::sleep_until(next);
    engine.Step(1.0f / 60);
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (failed || done < names.size()) std::fprintf(stderr, "download_bench: %zu of %zu failed\n", failed, names.size());
  ResManager::Reset();
  CoroutineManager::Reset();
  return {seconds, frames};
}

// curl's seconds, and its seconds until its files are on disk too: the queue syncs every bundle
// before it counts as present, which curl alone does not.
std::pair<double, double> ThroughCurl(const std::string& base, const std::vector<std::string>& names,
                                      const fs::path& out) {
  const fs::path config = out / "curl.conf";
  fs::create_directories(out);
  {
    std::ofstream c(config);
    for (const auto& name : names) c << "url = \"" << base << "/" << name << "\"\noutput = \"" << (out / name).string() << "\"\n";
  }
  const std::string cmd = "curl -s -f --create-dirs --parallel --parallel-max 5 -K " + config.string();
  const auto start = Clock::now();
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "download_bench: curl failed\n");
  const double fetched = std::chrono::duration<double>(Clock::now() - start).count();
  ::sync();
  return {fetched, std::chrono::duration<double>(Clock::now() - start).count()};
}

}  // namespace

int main() {
  const fs::path work = fs::temp_directory_path() / ("hatchway-download-bench-" + std::to_string(getpid()));
  const Set sets[] = {{"large", 20, 8u << 20}, {"small", 200, 256u << 10}};
  std::vector<std::vector<std::string>> names;
  std::vector<std::vector<BundleHash>> hashes(std::size(sets));
  for (std::size_t i = 0; i < std::size(sets); ++i) names.push_back(WriteFiles(work / "content", sets[i], hashes[i]));

  ServeOptions options;
  options.root = work / "content";
  ContentServer server(options);
  server.Start();
  const long baseline = PeakRssMiB();

  for (std::size_t i = 0; i < std::size(sets); ++i) {
    const Set& set = sets[i];
    // Each run starts with nothing waiting to be written back, so none pays for the data of
    // the one before (the content files, or curl's unsynced output).
    ::sync();
    const auto [queueSeconds, frames] = ThroughQueue(server.url(), hashes[i], work / "queue" / set.name, false);
    const long peak = PeakRssMiB();
    // Both ways twice, in the order plain, hashed, hashed, plain, so that neither is always the
    // one that runs after the other's writes.
    double plainSeconds = queueSeconds, hashedSeconds = 0;
    long hashedFrames = 0;
    for (int round = 0; round < 3; ++round) {
      ::sync();
      const bool hashed = round < 2;
      const auto [seconds, frames] =
          ThroughQueue(server.url(), hashes[i], work / (hashed ? "hashed" : "plain") / std::to_string(round) / set.name, hashed);
      (hashed ? hashedSeconds : plainSeconds) += seconds;
      if (hashed) hashedFrames += frames;
    }
    plainSeconds /= 2;
    hashedSeconds /= 2;
    ::sync();
    const auto [curlSeconds, syncedSeconds] = ThroughCurl(server.url(), names[i], work / "curl" / set.name);
    const long floorFrames = (set.count + 4) / 5;
    std::printf("download_bench %s: %d x %zu KiB: queue %.3f s in %ld frames (floor %ld frames, %.2fx), curl --parallel-max 5 "
                "%.3f s, queue/curl %.2fx, curl then sync %.3f s, queue/that %.2fx, peak RSS %ld MiB (%ld MiB before "
                "the downloads)\n",
                set.name, set.count, set.size >> 10, queueSeconds, frames, floorFrames,
                static_cast<double>(frames) / static_cast<double>(floorFrames), curlSeconds, queueSeconds / curlSeconds,
                syncedSeconds, queueSeconds / syncedSeconds, peak, baseline);
    const double megabytes = static_cast<double>(set.count) * static_cast<double>(set.size) / 1e6;
    std::printf("download_bench %s hashed: queue %.1f MB/s, with SHA-256 as the bundles arrive %.1f MB/s (%ld frames), "
                "%.1f%% slower (means of two runs each)\n",
                set.name, megabytes / plainSeconds, megabytes / hashedSeconds, hashedFrames / 2,
                100.0 * (hashedSeconds - plainSeconds) / plainSeconds);
  }
  server.Stop();
  fs::remove_all(work);
  return 0;
}
