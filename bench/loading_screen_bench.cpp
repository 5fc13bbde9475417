// One frame of the loading screen of the demo's scene data: the spinner turning and the
// percentage climbing on its tween, and the idle frame after the climb (spinner only). Counts
// the heap allocations of the frames with a replaced global operator new. Aim: well under 0.1 ms
// a frame, and no allocation in an idle frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "allocation_count.h"
#include "launch/launch_components.h"
#include "launch/loading.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_data.h"
#include "platform/java/desktop_java.h"
#include "platform/storage/prefs.h"

namespace hatchway {
namespace {

constexpr float kFrame = 1.0f / 60;

// Lets the benchmark start the opening climb again.
struct RestartableLoading : Loading {
  void Climb() {
    Engine::Current().tweens.Kill(this);
    percent = 0;
    TweenPercent(0.15f, 2.0f, true);
  }
};

// The demo's loading scene without the launcher, which would boot.
class Screen {
 public:
  Screen() : dir_(std::filesystem::temp_directory_path() / ("hatchway-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    RegisterLaunchComponents();
    ComponentRegistry::Register<RestartableLoading>("Loading");
    EngineOptions o;
    o.app.dataPath = std::filesystem::path(HATCHWAY_SOURCE_DIR) / "demo" / "data";
    o.prefs = std::make_shared<Prefs>(dir_ / "prefs.sqlite");
    o.java = std::make_shared<DesktopJava>();
    engine = std::make_unique<Engine>(std::move(o));
    std::ifstream in(engine->app.dataPath / "resources" / "scenes" / "LoadingScene.json");
    const auto all = nlohmann::json::parse(in);
    nlohmann::json screenObjects = nlohmann::json::array();
    for (const auto& obj : all["objects"])
      if (obj["name"] == "LoadingCanvas" || obj["name"] == "LoadingCamera") screenObjects.push_back(obj);
    engine->scenes.AddScene("LoadingScreen", nlohmann::json::object({{"objects", screenObjects}}), "LoadingScene.json",
                            SceneOrigin::BuiltIn);
    engine->scenes.LoadScene("LoadingScreen");
    engine->Step(kFrame);
    loading = static_cast<RestartableLoading*>(SceneObject::Find("Loading")->GetComponent<Loading>());
  }
  ~Screen() {
    engine.reset();
    Loading::Reset();
    std::filesystem::remove_all(dir_);
  }

  std::unique_ptr<Engine> engine;
  RestartableLoading* loading;

 private:
  std::filesystem::path dir_;
};

// One frame, and how many allocations it made.
long Frame(Engine& engine) {
  const long before = bench::Allocations();
  engine.Step(kFrame);
  return bench::Allocations() - before;
}

void Report(benchmark::State& state, long frameAllocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(frameAllocations) / static_cast<double>(state.iterations()));
  state.counters["tweens"] = static_cast<double>(Engine::Current().tweens.Count());
}

void BM_LoadingScreenClimbingFrame(benchmark::State& state) {
  Screen screen;
  long frameAllocations = 0;
  int frame = 0;
  for (auto _ : state) {
    // The climb lasts 2 s, 120 frames: start it again before it ends.
    if (++frame % 100 == 0) {
      state.PauseTiming();
      screen.loading->Climb();
      state.ResumeTiming();
    }
    frameAllocations += Frame(*screen.engine);
  }
  Report(state, frameAllocations);
}
BENCHMARK(BM_LoadingScreenClimbingFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadingScreenIdleFrame(benchmark::State& state) {
  Screen screen;
  for (int i = 0; i < 130; ++i) screen.engine->Step(kFrame);  // past the climb: only the spinner turns
  long frameAllocations = 0;
  for (auto _ : state) {
    frameAllocations += Frame(*screen.engine);
  }
  Report(state, frameAllocations);
}
BENCHMARK(BM_LoadingScreenIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
