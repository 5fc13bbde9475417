// One frame of the engine at scene scale. With suspended routines: scene objects, each with a
// component that has an Update and some routines; half of the routines wait a frame at a time,
// half wait some seconds. Aims: 1,000 objects with ten routines each well under 1 ms a frame;
// with one routine each, the cost per object the same at 1,000 and at 100,000 objects (within
// 1.5x). Without work: 100,000 objects whose components have no Update and no routines, under
// 50 us a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace hatchway {
namespace {

struct Ticker : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

struct Inert : Component {};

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

// Frame time over the objects, shown in seconds (e.g. "80n").
void PerObject(benchmark::State& state, int objects) {
  state.counters["per object"] = benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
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
  PerObject(state, objects);
}
BENCHMARK(BM_FrameWithSuspendedRoutines)
    ->ArgNames({"objects", "routines"})
    ->Args({1000, 10})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// The two passes apart, to see which one grows with the scene.
void BM_FrameWithUpdatesOnly(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < objects; ++i) SceneObject::Create("Object " + std::to_string(i))->AddComponent<Ticker>();
  engine.Step(1.0f / 60);
  for (auto _ : state) engine.Step(1.0f / 60);
  PerObject(state, objects);
}
BENCHMARK(BM_FrameWithUpdatesOnly)->ArgName("objects")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesOnly(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Engine engine;
  int resumes = 0;
  for (int i = 0; i < objects; ++i) {
    SceneObject::Create("Object " + std::to_string(i))->AddComponent<Inert>()->StartCoroutine(EveryFrame(&resumes));
  }
  engine.Step(1.0f / 60);
  for (auto _ : state) engine.Step(1.0f / 60);
  PerObject(state, objects);
}
BENCHMARK(BM_FrameWithRoutinesOnly)->ArgName("objects")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutWork(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < objects; ++i) SceneObject::Create("Object " + std::to_string(i))->AddComponent<Inert>();
  engine.Step(1.0f / 60);  // the components start
  engine.Step(1.0f / 60);
  for (auto _ : state) engine.Step(1.0f / 60);
  PerObject(state, objects);
}
BENCHMARK(BM_FrameWithoutWork)->ArgName("objects")->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
