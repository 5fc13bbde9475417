// Pointer events over a screen of 1,000 UI objects: 40 panels in a 5 x 8 grid, each with 24 rows,
// every row an image with a button. One hit test; one tap on a button (press and release in one
// frame: one hit test, the press, release and click), aim under 50 us; an idle frame of the
// engine and of its pointer phase, with their heap allocations (aim: none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_count.h"
#include "platform/engine/engine.h"
#include "platform/scene/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace hatchway {
namespace {

struct Screen1000 {
  Engine engine;
  int clicks = 0;

  Screen1000() {
    auto* canvas = engine.scene.Create("Canvas", true);
    canvas->AddComponent<Canvas>();
    for (int p = 0; p < 40; ++p) {
      const float px = static_cast<float>(p % 5) * 216, py = static_cast<float>(p / 5) * 240;
      auto* panel = Box("Panel " + std::to_string(p), canvas->transform(), px, py, 216, 240);
      for (int r = 0; r < 24; ++r) {
        auto* row = Box("Row " + std::to_string(r), panel, px, py + static_cast<float>(r) * 10, 216, 10);
        row->gameObject()->AddComponent<Button>()->onClick += Action::From([this] { ++clicks; });
      }
    }
    engine.Step(1.0f / 60);
  }

  static RectTransform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    auto* rt = static_cast<RectTransform*>(SceneObject::Create(name, true)->transform());
    rt->SetParent(parent, false);
    rt->sizeDelta = {w, h};
    rt->SetPosition({x + w / 2, y + h / 2, 0});
    rt->gameObject()->AddComponent<Image>();
    return rt;
  }
};

// The last panel's middle row: the walk visits every object before it.
constexpr Vector2 kTapAt{4 * 216 + 100, 7 * 240 + 125};

void BM_HitTest(benchmark::State& state) {
  Screen1000 screen;
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    screen.engine.events.RaycastAll(kTapAt, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["objects"] = static_cast<double>(screen.engine.scene.ObjectCount());
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_TapOnAButton(benchmark::State& state) {
  Screen1000 screen;
  const long before = bench::Allocations();
  for (auto _ : state) {
    screen.engine.events.Feed({.action = PointerInput::Action::Press, .position = kTapAt});
    screen.engine.events.Feed({.action = PointerInput::Action::Release, .position = kTapAt});
    screen.engine.events.Process();
  }
  if (screen.clicks != state.iterations()) state.SkipWithError("a tap did not click");
  state.counters["allocs/tap"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapOnAButton)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
  Screen1000 screen;
  const bool wholeFrame = state.range(0) == 1;
  for (int i = 0; i < 10; ++i) screen.engine.Step(1.0f / 60);  // lists reach their working size
  const long before = bench::Allocations();
  for (auto _ : state) {
    if (wholeFrame) {
      screen.engine.Step(1.0f / 60);
    } else {
      screen.engine.events.Process();
    }
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.SetLabel(wholeFrame ? "Engine::Step" : "pointer phase");
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
