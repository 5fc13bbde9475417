// The layout phase of a frame and the drawing of masked lists. A screen of lists: each a scroll
// view whose viewport is a RectMask, holding a vertical group of rows, each row a horizontal
// group of three cells. Aims: the layout phase allocates nothing in a frame, and costs about the
// same per laid-out child at 100 and at 10,000 rows; a masked list draws no slower than the same
// list unmasked (the mask cuts the rows it hides).
#include <benchmark/benchmark.h>

#include <string>

#include "allocation_count.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_data.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/ui_components.h"

namespace hatchway {
namespace {

// lists side by side across a 1080 x 1920 screen, rows rows each, 100 high.
nlohmann::json Lists(int lists, int rows, bool masked) {
  const std::string cell = R"({"name": "Cell", "rect": true, "components": [{"type": "Image"}]})";
  std::string row = R"({"name": "Row", "rect": true, "transform": {"sizeDelta": [0, 100]},
    "components": [{"type": "HorizontalLayoutGroup", "childControlWidth": true, "childControlHeight": true}],
    "children": [)" + cell + "," + cell + "," + cell + "]}";
  std::string list;
  for (int r = 0; r < rows; ++r) list += (r ? "," : "") + row;
  const float width = 1080.0f / static_cast<float>(lists);
  std::string views;
  for (int l = 0; l < lists; ++l) {
    views += std::string(l ? "," : "") + R"({"name": "View", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [)" + std::to_string(width * static_cast<float>(l)) + R"(, 200],
      "sizeDelta": [)" + std::to_string(width) + R"(, 1500]},
      "components": [{"type": "Image", "color": [0.2, 0.2, 0.2]})" + (masked ? R"(, {"type": "RectMask"})" : "") + R"(],
      "children": [{"name": "List", "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "sizeDelta": [0, )" + std::to_string(100 * rows) + R"(]},
        "components": [{"type": "VerticalLayoutGroup", "childControlWidth": true}], "children": [)" + list + "]}]}";
  }
  return nlohmann::json::parse(R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas"}],
    "children": [)" + views + "]}]}");
}

struct Screen {
  explicit Screen(int lists, int rows, bool masked) : engine(Options()) {
    RegisterUiComponents();
    engine.scenes.AddScene("Lists", Lists(lists, rows, masked), "lists.json");
    engine.scenes.LoadScene("Lists");
    engine.Step(1.0f / 60);
  }
  static EngineOptions Options() {
    EngineOptions o;
    o.screen = {1080, 1920};
    return o;
  }
  Engine engine;
};

void BM_LayoutPhase(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Screen screen(10, rows / 10, true);
  const long before = bench::Allocations();
  for (auto _ : state) screen.engine.layout.Run();
  state.counters["allocations/frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["per child"] = benchmark::Counter(rows * 4.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutPhase)->ArgName("rows")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DrawLists(benchmark::State& state) {
  const bool masked = state.range(0) != 0;
  Screen screen(4, 40, masked);  // 4,000 pixels of rows in 1,500 of view
  UiRenderer renderer;
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(screen.engine).pixels().data());
}
BENCHMARK(BM_DrawLists)->ArgName("masked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
