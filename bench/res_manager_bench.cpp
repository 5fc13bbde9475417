// The resource manager at content scale: building catalogues of 10,000, 100,000 and 1,000,000
// bundles with half of them already on disk, the first time (every file's size asked) and again
// (the kept listing still good), each beside `find` listing the same folder and beside the least
// that making the same items can cost (run it under `taskset -c 0` too for one core), and one queue pass and one progress update with 10,000
// bundles queued.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "allocation_count.h"
#include "launch/text_lines.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/storage/paths.h"
#include "resources/catalogue/block_allocator.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

constexpr int kQueued = 10000;

std::string Name(int i) { return "group" + std::to_string(i % 200) + "/bundle" + std::to_string(i) + ".ab"; }
int Size(int i) { return 1000 + i % 5000; }

// Five lines per bundle: two assets, one dependency on an earlier bundle. Cut from one text, as
// the boot cuts the manifest it downloaded, so that the lines lie in memory as they would then.
std::vector<std::string> Manifest(int bundles) {
  std::string text;
  for (int i = 0; i < bundles; ++i) {
    const std::string stem = "Assets/Resources/group" + std::to_string(i % 200) + "/asset" + std::to_string(i);
    text += Name(i) + "\n";
    text += stem + ".prefab," + stem + ".png\n";
    text += std::to_string(Size(i)) + "\n";
    text += std::to_string(i % 4) + "\n";
    text += (i > 0 ? std::to_string(i / 2) : "") + "\n";
  }
  return CutAtLineFeeds(text);
}

// A folder that lives for the whole run: removed at exit.
struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "hatchway-res-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

Folder& Root() {
  static Folder folder;
  return folder;
}

// The catalogue benchmark fills "persistent-<bundles>"; the queue ones start from an empty folder.
std::unique_ptr<Engine> MakeEngine(bool http, const char* persistent) {
  EngineOptions options;
  options.app.dataPath = Root().path / "data";
  options.app.persistentDataPath = Root().path / persistent;
  if (http) options.http = std::make_shared<HttpClient>();
  auto engine = std::make_unique<Engine>(std::move(options));
  if (http) {
    engine->scene.Create("Main")->AddComponent<CoroutineManager>();
    engine->Step(0.016f);
  }
  return engine;
}

// The folder of a catalogue of that many bundles, every other one on disk already at its size
// (sparse: the size is what is looked at).
fs::path FolderOf(int bundles) { return Root().path / ("persistent-" + std::to_string(bundles)); }

// Its manifest, and its folder filled, once per size for the whole run.
const std::vector<std::string>& BigManifest(int bundles) {
  static std::map<int, std::vector<std::string>> made;
  auto [it, added] = made.try_emplace(bundles);
  if (added) {
    for (int i = 0; i < bundles; i += 2) {
      const fs::path file = FolderOf(bundles) / Name(i);
      fs::create_directories(file.parent_path());
      std::ofstream{file};
      fs::resize_file(file, static_cast<std::uintmax_t>(Size(i)));
    }
    it->second = Manifest(bundles);
  }
  return it->second;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

enum Files { kEmptyFolder = 0, kFirstBuild = 1, kRepeatedBuild = 2 };

// Arguments: the bundles, and what the folder holds: nothing (so the difference is what finding
// the files costs), half of them without a kept listing, or half of them with a good one.
void BM_PrepareForAb(benchmark::State& state) {
  const int bundles = static_cast<int>(state.range(0));
  const auto files = static_cast<Files>(state.range(1));
  const auto& lines = BigManifest(bundles);
  const std::string folder = files != kEmptyFolder ? FolderOf(bundles).filename().string() : "empty";
  const fs::path kept = Root().path / folder / ResManager::keptFolder;
  auto engine = MakeEngine(false, folder.c_str());
  long faults = 0;
  long allocations = 0;
  std::size_t heap = 0;
  std::error_code ec;
  fs::remove_all(kept, ec);
  if (files == kRepeatedBuild) {
    // Keeps the listing, and once more after the folders' last changes have settled (a folder
    // changed in the last two seconds is read again, as the next start of the game would not).
    ResManager::Reset();
    ResManager::PrepareForAb("http://127.0.0.1:1/content", lines, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    ResManager::Reset();
    ResManager::PrepareForAb("http://127.0.0.1:1/content", lines, {});
  }
  for (auto _ : state) {
    state.PauseTiming();
    ResManager::Reset();
    if (files == kFirstBuild) fs::remove_all(kept, ec);
    // Hand the freed catalogue back now, so this iteration does not pay for the last one's.
    malloc_trim(0);
    const long faultsBefore = MinorFaults();
    const long allocationsBefore = bench::Allocations();
    state.ResumeTiming();
    if (!ResManager::PrepareForAb("http://127.0.0.1:1/content", lines, {})) state.SkipWithError("refused");
    state.PauseTiming();
    faults += MinorFaults() - faultsBefore;
    allocations += bench::Allocations() - allocationsBefore;
    heap = mallinfo2().uordblks;
    state.ResumeTiming();
  }
  std::size_t present = 0;
  for (const auto& item : ResManager::resItemList) present += item->abFileExists;
  state.counters["present"] = static_cast<double>(present);
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["heap MB"] = static_cast<double>(heap) / 1e6;
  state.counters["per bundle"] = benchmark::Counter(bundles, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  ResManager::Reset();
  malloc_trim(0);
}
BENCHMARK(BM_PrepareForAb)
    ->ArgNames({"bundles", "files"})
    ->Args({10000, kFirstBuild})
    ->Args({10000, kRepeatedBuild})
    ->Args({100000, kFirstBuild})
    ->Args({100000, kRepeatedBuild})
    ->Args({100000, kEmptyFolder})
    ->Args({1000000, kFirstBuild})
    ->Args({1000000, kRepeatedBuild})
    ->Args({1000000, kEmptyFolder})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

// The least any build of these records can cost: each item made in one block and given the
// public fields it must have (its name, asset names, dependency, URL and file path) straight from
// the manifest's lines, with nothing parsed, checked, indexed or listed.
void BM_CatalogueFloor(benchmark::State& state) {
  const int bundles = static_cast<int>(state.range(0));
  const auto& lines = BigManifest(bundles);
  const std::string url = "http://127.0.0.1:1/content/";
  const std::string persistent = (Root().path / "empty").string() + "/";
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    std::vector<ResItemPtr> items(static_cast<std::size_t>(bundles));
    const BlockAllocator<ResItem> block(std::make_shared<SharedBlock>(items.size()));
    for (auto& item : items) item = std::allocate_shared<ResItem>(block);
    for (std::size_t r = 0; r < items.size(); ++r) {
      ResItem& item = *items[r];
      const std::string_view assets = lines[r * 5 + 1];
      const std::size_t comma = assets.find(',');
      item.abFileName = lines[r * 5];
      item.resFileNameList.reserve(2);
      item.resFileNameList.emplace_back(assets.substr(0, comma));
      item.resFileNameList.emplace_back(assets.substr(comma + 1));
      if (r > 0) item.depResItemList.assign(1, items[r / 2].get());
      item.abUrl = Appended(url, item.abFileName);
      item.abFile = Appended(persistent, item.abFileName);
    }
    benchmark::DoNotOptimize(items.data());
    state.PauseTiming();
    items.clear();
    state.ResumeTiming();
  }
  malloc_trim(0);
}
BENCHMARK(BM_CatalogueFloor)
    ->ArgNames({"bundles"})
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

// The yardsticks: the same folder listed by find(1), process start included; argument 2 also
// prints each file's size, which takes a stat per file as the catalogue's size check does.
void BM_FindTypeF(benchmark::State& state) {
  const int bundles = static_cast<int>(state.range(0));
  BigManifest(bundles);
  const std::string command = "find '" + FolderOf(bundles).string() + "' -type f" +
                              (state.range(1) ? " -printf '%s %P\\n'" : "") + " > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_FindTypeF)
    ->ArgNames({"bundles", "sizes"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

// A loopback port that accepts connections and never answers, so the requests in flight stay
// in flight for as long as the benchmark runs.
struct SilentServer {
  int fd = -1;
  int port = 0;
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::abort();
    }
    port = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd); }
};

// 10,000 bundles queued by LoadAbForGame, five of them in flight.
class Queued : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    ResManager::Reset();
    CoroutineManager::Reset();
    server = std::make_unique<SilentServer>();
    engine = MakeEngine(true, "empty");
    const std::string url = "http://127.0.0.1:" + std::to_string(server->port) + "/queued";
    if (!ResManager::PrepareForAb(url, Manifest(kQueued * 4 / 3), {})) std::abort();
    ResManager::Init();
    result = ResManager::LoadAbForGame();
    engine->Step(0.016f);
  }
  void TearDown(benchmark::State& state) override {
    state.counters["queued"] = static_cast<double>(ResManager::downloadItemList.size());
    result.reset();
    ResManager::Reset();
    CoroutineManager::Reset();
    engine.reset();
    server.reset();
  }

  std::unique_ptr<SilentServer> server;
  std::unique_ptr<Engine> engine;
  ResAsyncResultPtr result;
};

// A whole frame: the queue's pass is what it does besides the engine's own bookkeeping.
BENCHMARK_DEFINE_F(Queued, FrameWithQueuePass)(benchmark::State& state) {
  for (auto _ : state) engine->Step(0.016f);
}
BENCHMARK_REGISTER_F(Queued, FrameWithQueuePass)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(Queued, ProgressUpdate)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(result->UpdateProgress().progress);
  state.counters["bundles"] = static_cast<double>(result->resItemList->size());
}
BENCHMARK_REGISTER_F(Queued, ProgressUpdate)->Unit(benchmark::kMicrosecond);

// The same frame with nothing queued, to subtract.
void BM_FrameWithEmptyQueue(benchmark::State& state) {
  ResManager::Reset();
  CoroutineManager::Reset();
  auto engine = MakeEngine(true, "empty");
  ResManager::Init();
  for (auto _ : state) engine->Step(0.016f);
  ResManager::Reset();
  CoroutineManager::Reset();
}
BENCHMARK(BM_FrameWithEmptyQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hatchway

int main(int argc, char** argv) {
  hatchway::Log::SetSink([](hatchway::LogLevel, const std::string&) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
