// One frame of the engine with many suspended routines: 1,000 scene objects, each with a
// component that has an Update and ten routines; half of the routines wait a frame at a time,
// half wait some seconds. Aim: well under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/engine.h"

namespace hatchway {
namespace {

struct Ticker : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

Routine EveryFrame(int* resumes) {
  for (;;) {
    co_await NextFrame{};
    ++*resumes;
  }
}

Routine EverySoOften(float seconds, int* resumes) {
  for (;;) {
    co_await Seconds{seconds};
    ++*resumes;
  }
}

void BM_FrameWithSuspendedRoutines(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int routinesPerObject = static_cast<int>(state.range(1));
  Engine engine;
  int resumes = 0;
  for (int i = 0; i < objects; ++i) {
    auto* ticker = SceneObject::Create("Object " + std::to_string(i))->AddComponent<Ticker>();
    for (int r = 0; r < routinesPerObject; ++r) {
      if (r % 2 == 0) {
        ticker->StartCoroutine(EveryFrame(&resumes));
      } else {
        // Waits spread between 1 and 10 seconds, so a few end in any frame.
        ticker->StartCoroutine(EverySoOften(1.0f + static_cast<float>((i * routinesPerObject + r) % 900) / 100.0f, &resumes));
      }
    }
  }
  engine.Step(1.0f / 60);  // the components start
  resumes = 0;
  for (auto _ : state) engine.Step(1.0f / 60);
  state.counters["routines"] = static_cast<double>(engine.routines.Count());
  state.counters["resumes/frame"] = benchmark::Counter(static_cast<double>(resumes) / static_cast<double>(state.iterations()));
  state.SetLabel("frame");
}
BENCHMARK(BM_FrameWithSuspendedRoutines)->Args({1000, 10})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
