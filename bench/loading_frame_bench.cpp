// One frame of the loading screen at 1080x1920: the frame alone (the idle cost a headless player
// pays), and the frame drawn in software as --window and the screenshots draw it, while
// loading and on the retry screen. Aim: a drawn frame under 8 ms, half a frame at 60 fps.
#include <benchmark/benchmark.h>

#include "platform/render/ui_renderer.h"
#include "support/loading_screen.h"

namespace hatchway {
namespace {

constexpr float kFrame = 1.0f / 64;

void BM_LoadingFrame(benchmark::State& state) {
  const bool draw = state.range(0) != 0, retry = state.range(1) != 0;
  test::LoadingScreen screen("en_");
  if (retry) screen.ShowRetry();
  UiRenderer renderer;
  renderer.Render(screen.engine());  // glyphs rendered once, as after the first frame
  for (auto _ : state) {
    screen.engine().Step(kFrame);
    if (draw) benchmark::DoNotOptimize(renderer.Render(screen.engine()).row(0));
  }
  state.SetLabel(std::string(draw ? "frame and drawing" : "frame alone") + (retry ? ", retry screen" : ""));
}
BENCHMARK(BM_LoadingFrame)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
