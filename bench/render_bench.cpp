// Drawing a 1080x1920 screen in software: the pieces of a loading-screen frame on their own.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/parallel_for.h"
#include "platform/engine/engine.h"
#include "platform/engine/rect_transform.h"
#include "platform/render/raster.h"
#include "platform/render/text_render.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace hatchway {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// The bitmap is created and cleared once outside the timed loop, so at alpha 128 each pass draws
// over what the previous pass left, and only the fill is measured.
void BM_FillScreen(benchmark::State& state) {
  Bitmap screen(kWidth, kHeight);
  screen.Clear({0, 0, 0, 255});
  const Rgba colour{40, 60, 90, static_cast<std::uint8_t>(state.range(0))};
  for (auto _ : state) {
    FillQuad(screen, Quad::Rect(0, 0, kWidth, kHeight), colour);
    // Keeps the compiler from treating the drawn pixels as unused and dropping the work being
    // timed.
    benchmark::DoNotOptimize(screen.row(0));
  }
  state.SetLabel(state.range(0) == 255 ? "opaque" : "half see-through");
}
BENCHMARK(BM_FillScreen)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_ImageOverScreen(benchmark::State& state) {
  // A 256x256 picture stretched over the whole screen, or a turned 256x256 spinner.
  Bitmap texture(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Four bytes a pixel, with the fourth as alpha; x and y stay below 256, so each fits its
      // byte without wrapping.
      auto* p = texture.row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 128;
      // With alpha on, it rises along the diagonal from 0 at the first pixel to (255 + 255) / 2 =
      // 255 at the last, so one picture covers see-through, partly covered and opaque pixels.
      p[3] = static_cast<std::uint8_t>(state.range(1) ? (x + y) / 2 : 255);
    }
  Bitmap screen(kWidth, kHeight);
  screen.Clear({0, 0, 0, 255});
  const bool full = state.range(0) == 0;
  const float a = 0.3f;
  // A corner followed by the two edge vectors, each 256 long and at right angles. The corner is
  // the screen's centre (540, 960) minus half of each edge, which keeps the turned square centred:
  // at 0.3 radians it lies at about (455.5, 799.9).
  const Quad spinner{{540 - 128 * std::cos(a) + 128 * std::sin(a), 960 - 128 * std::sin(a) - 128 * std::cos(a)},
                     {256 * std::cos(a), 256 * std::sin(a)},
                     {-256 * std::sin(a), 256 * std::cos(a)}};
  const Quad quad = full ? Quad::Rect(0, 0, kWidth, kHeight) : spinner;
  for (auto _ : state) {
    DrawImage(screen, quad, texture.view(), {255, 255, 255, 255});
    benchmark::DoNotOptimize(screen.row(0));
  }
  state.SetLabel(std::string(full ? "stretched over the screen" : "turned 256x256") +
                 (state.range(1) ? ", with alpha" : ", opaque"));
}
// The first argument picks the stretched picture (0) or the spinner (1), the second turns alpha
// on; the spinner is run only with alpha.
BENCHMARK(BM_ImageOverScreen)->Args({0, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
  auto& fonts = FontSet::System();
  Bitmap screen(kWidth, kHeight);
  screen.Clear({0, 0, 0, 255});
  // The literal is split after each \xbc because a hex escape takes in every hex digit that
  // follows: the b and e of "ber", or the f and e of "fen", would otherwise become part of it.
  const char* text = "Fehler beim Abrufen der neuesten Version\nBitte \xc3\xbc" "berpr\xc3\xbc" "fen Sie das Netzwerk "
                     "und versuchen Sie es erneut";
  TextStyle style;
  style.size = 40;
  style.horizontal = TextHorizontal::Center;
  for (auto _ : state) {
    // Layout sits inside the loop, so its cost counts along with the drawing. The 900 wide box
    // starts at 90, leaving equal margins on the 1080 screen.
    DrawText(screen, fonts, LayOutText(fonts, text, 900, 400, style), 90, 800, {255, 255, 255, 255});
    benchmark::DoNotOptimize(screen.row(0));
  }
  state.SetLabel("two lines wrapped to four, laid out and drawn");
}
BENCHMARK(BM_Text)->Unit(benchmark::kMicrosecond);

// A long text typed into a field: one frame of a 1000x120 text node holding n bytes of words,
// wrapped, laid out and drawn by the renderer (most of it lies below the node and is cut off).
void BM_LongTextInAField(benchmark::State& state) {
  Engine engine(EngineOptions{.screen = {kWidth, kHeight}});
  auto* canvas = engine.scene.Create("Canvas", true);
  canvas->AddComponent<Canvas>();
  auto* node = engine.scene.Create("Field", true, canvas->transform());
  static_cast<RectTransform*>(node->transform())->sizeDelta = {1000, 120};
  auto* text = node->AddComponent<Text>();
  text->fontSize = 32;
  const std::string words = "typed into the field ";
  while (text->text.size() < static_cast<std::size_t>(state.range(0))) text->text += words;
  // The loop above overshoots to a whole number of 21-byte phrases, so this trims to the exact
  // size: for 4096 bytes, 196 copies make 4116 and 20 are cut. The phrase is ASCII, so no
  // character is split.
  text->text.resize(static_cast<std::size_t>(state.range(0)));
  UiRenderer renderer;
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(engine).row(0));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Sizes run 4 KiB, 16 KiB, 64 KiB, 256 KiB and 1 MiB; Complexity fits a growth curve to the times,
// using the N set in the function.
BENCHMARK(BM_LongTextInAField)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

// A whole screen drawn by the renderer: a see-through 256x256 picture stretched over all of it,
// in bands of rows on several threads.
void BM_ScreenWithPicture(benchmark::State& state) {
  Engine engine;
  auto* canvas = engine.scene.Create("Canvas", true);
  canvas->AddComponent<Canvas>();
  auto* node = engine.scene.Create("Picture", true, canvas->transform());
  auto* rt = static_cast<RectTransform*>(node->transform());
  // Anchors at opposite corners with a zero sizeDelta make the node exactly as large as its
  // canvas.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  std::vector<std::uint8_t> pixels(256 * 256 * 4);
  // Values stay within 0 to 250, so no alpha byte reaches 255 and no pixel is fully opaque.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  node->AddComponent<Image>()->texture = std::make_shared<Texture>("picture", 256, 256, std::move(pixels));
  UiRenderer renderer;
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(engine).row(0));
  state.counters["threads"] = static_cast<double>(ParallelThreads());
}
// Measured by wall clock, since the main thread's CPU time would leave out the work done on other
// threads.
BENCHMARK(BM_ScreenWithPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
