/*
 * Builds a prefab's objects in the current engine's scene and wakes them, turning bad data into a
 * log line and null.
 */
#include "platform/engine/prefab_instance.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_data.h"

namespace hatchway {

SceneObject* InstantiatePrefab(const PrefabAsset& prefab, Transform* parent) {
  SceneGraph& graph = Engine::Current().scene;
  std::vector<SceneObject*> roots;
  try {
    roots = BuildSceneObjects(graph, prefab.data(), prefab.name(), parent);
  } catch (const SceneDataError& e) {
    Log::Error(std::string("Prefab refused: ") + e.what());
    return nullptr;
  }
  for (auto* r : roots) {
    // Renamed before waking, so Awake already sees the final name; only roots get the suffix.
    r->name += "(Clone)";
    graph.AwakeTree(r);
  }
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace hatchway
