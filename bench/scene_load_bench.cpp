// Loading a scene of n objects from its data: plain objects at the root, or images under one
// canvas, parsed, built, linked and woken as a scene load does it, its first frame, and the
// load of the next scene that destroys it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/bundle/asset_bundle.h"
#include "platform/bundle/scene_asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/ui_components.h"
#include "support/zip_bundle.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

std::string SceneText(long n, bool images) {
  std::string objects;
  for (long i = 0; i < n; ++i) {
    if (i > 0) objects += ",\n";
    objects += images ? R"({"name": "Icon)" + std::to_string(i) +
                            R"(", "transform": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}]})"
                      : R"({"name": "Thing)" + std::to_string(i) + R"("})";
  }
  if (!images) return "{\"objects\": [" + objects + "]}";
  return R"({"objects": [{"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [)" + objects +
         "]}]}";
}

// range(1): 0 plain objects, 1 images; range(2): 0 a built-in scene file, 1 a scene in a bundle.
void BM_LoadScene(benchmark::State& state) {
  RegisterUiComponents();
  const bool images = state.range(1) != 0, fromBundle = state.range(2) != 0;
  const fs::path root = fs::temp_directory_path() / ("hatchway-scene-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "resources/scenes");
  const std::string text = SceneText(state.range(0), images);
  if (fromBundle) test::WriteBundle(root / "scene.ab", {{"Assets/Resources/scenes/Big.json", text}});
  else std::ofstream(root / "resources/scenes/Big.json") << text;
  std::ofstream(root / "resources/scenes/Empty.json") << R"({"objects": []})";
  EngineOptions options;
  options.app.dataPath = root;
  Engine engine(std::move(options));
  for (auto _ : state) {
    if (fromBundle) {
      auto bundle = AssetBundle::LoadFromFile((root / "scene.ab").string());
      auto scene = bundle ? bundle->LoadAsset<SceneAsset>("Assets/Resources/scenes/Big.json") : nullptr;
      if (!scene) state.SkipWithError("the bundle holds no scene");
      else engine.scenes.AddScene("Big", scene->data(), "scene.ab");
    }
    // The load, its first frame (every new component starts) and the unload that replaces it.
    if (!engine.scenes.LoadScene("Big")) state.SkipWithError("the scene did not load");
    engine.Step(1.0f / 60);
    engine.scenes.LoadScene("Empty");
    engine.Step(1.0f / 60);
  }
  fs::remove_all(root);
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetLabel(std::string(images ? "images under a canvas" : "plain objects at the root") +
                 (fromBundle ? ", from a bundle" : ", built-in"));
}
// One family per kind of scene, so that each gets its own fit of the complexity.
BENCHMARK(BM_LoadScene)->ArgsProduct({{1000, 4000, 16000, 64000}, {0}, {0}})->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->ArgsProduct({{1000, 4000, 16000, 64000}, {0}, {1}})->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->ArgsProduct({{1000, 4000, 16000, 32000}, {1}, {1}})->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();
