// The resource manager at content scale: building a catalogue of 100,000 bundles with 50,000
// of them already on disk (beside `find` listing the same folder), and one queue pass and one
// progress update with 10,000 bundles queued.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 100000;
constexpr int kOnDisk = 50000;
constexpr int kQueued = 10000;

std::string Name(int i) { return "group" + std::to_string(i % 200) + "/bundle" + std::to_string(i) + ".ab"; }
int Size(int i) { return 1000 + i % 5000; }

// Five lines per bundle: two assets, one dependency on an earlier bundle.
std::vector<std::string> Manifest(int bundles) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(bundles) * 5);
  for (int i = 0; i < bundles; ++i) {
    const std::string stem = "Assets/Resources/group" + std::to_string(i % 200) + "/asset" + std::to_string(i);
    lines.push_back(Name(i));
    lines.push_back(stem + ".prefab," + stem + ".png");
    lines.push_back(std::to_string(Size(i)));
    lines.push_back(std::to_string(i % 4));
    lines.push_back(i > 0 ? std::to_string(i / 2) : "");
  }
  return lines;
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

// The catalogue benchmark fills "persistent"; the queue ones start from an empty folder.
std::unique_ptr<Engine> MakeEngine(bool http, const char* persistent = "persistent") {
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

const std::vector<std::string>& BigManifest() {
  static const std::vector<std::string> lines = [] {
    // Every other bundle is on disk already, at its size (sparse: the size is what is looked at).
    const fs::path persistent = Root().path / "persistent";
    for (int i = 0; i < kBundles; i += kBundles / kOnDisk) {
      const fs::path file = persistent / Name(i);
      fs::create_directories(file.parent_path());
      std::ofstream{file};
      fs::resize_file(file, static_cast<std::uintmax_t>(Size(i)));
    }
    return Manifest(kBundles);
  }();
  return lines;
}

// Argument 1: the folder holds 50,000 of the bundles; 0: an empty folder, so the difference
// is what finding the files costs.
void BM_PrepareForAb(benchmark::State& state) {
  const auto& lines = BigManifest();
  auto engine = MakeEngine(false, state.range(0) ? "persistent" : "empty");
  for (auto _ : state) {
    state.PauseTiming();
    ResManager::Reset();
    // Hand the freed catalogue back now, so this iteration does not pay for the last one's.
    malloc_trim(0);
    state.ResumeTiming();
    if (!ResManager::PrepareForAb("http://127.0.0.1:1/content", lines, {})) state.SkipWithError("refused");
  }
  std::size_t present = 0;
  for (const auto& item : ResManager::resItemList) present += item->abFileExists;
  state.counters["bundles"] = static_cast<double>(ResManager::resItemList.size());
  state.counters["present"] = static_cast<double>(present);
  ResManager::Reset();
}
BENCHMARK(BM_PrepareForAb)->ArgName("files")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

// The yardstick: the same folder listed by find(1), process start included.
void BM_FindTypeF(benchmark::State& state) {
  BigManifest();
  const std::string command = "find '" + (Root().path / "persistent").string() + "' -type f > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_FindTypeF)->Unit(benchmark::kMillisecond)->MinTime(2);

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
