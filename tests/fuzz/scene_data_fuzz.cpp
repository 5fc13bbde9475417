// Scene data from outside (bundles): parsing and building never crash; bad data is refused with
// a SceneDataError and leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/scene_data.h"
#include "platform/ui/ui_components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hatchway;
  // The user-interface types too, so that references between objects and their fields are tried.
  static Engine* engine = [] {
    RegisterUiComponents();
    return new Engine();
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    auto json = ParseSceneData(text, "fuzz.json");
    auto roots = BuildSceneObjects(engine->scene, json, "fuzz.json");
    for (auto* root : roots) SceneObject::Destroy(root);
    engine->Step(0);
  } catch (const SceneDataError&) {
  }
  return 0;
}
