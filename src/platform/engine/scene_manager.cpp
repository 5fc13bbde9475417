/*
 * Finds scene data by name and swaps the scene built from it for the current one. LoadScene builds
 * the new objects beside the old, then unloads the old and wakes the new; the scene id given to
 * each object tells the two apart. LoadSceneAsync only queues a request, which Tick later passes
 * to LoadScene.
 */
#include "platform/engine/scene_manager.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_data.h"

namespace hatchway {

void SceneManager::AddScene(const std::string& name, nlohmann::json data, std::string source, SceneOrigin origin) {
  sources_[name] = {std::move(data), std::move(source), origin};
}

const SceneManager::SceneSource* SceneManager::Source(const std::string& name) {
  // Data already registered wins over a resource file of the same name. A file is parsed once and
  // then kept here; a parse error throws before anything is stored.
  if (auto it = sources_.find(name); it != sources_.end()) return &it->second;
  const std::string path = "scenes/" + name;
  auto file = engine_.resources.Locate(path);
  if (!file) return nullptr;
  auto text = engine_.resources.LoadText(path);
  if (!text) return nullptr;
  auto data = ParseSceneData(*text, file->string());
  return &(sources_[name] = {std::move(data), file->string(), SceneOrigin::BuiltIn});
}

bool SceneManager::HasScene(const std::string& name) const {
  return sources_.count(name) > 0 || engine_.resources.Locate("scenes/" + name).has_value();
}

bool SceneManager::LoadScene(const std::string& name) {
  try {
    const SceneSource* src = Source(name);
    if (!src) {
      Log::Error("Scene '" + name + "' couldn't be loaded: it is not a built-in scene and no loaded bundle holds it");
      return false;
    }
    // Build into a new scene first, so a bad scene leaves the current one running.
    const int previous = engine_.scene.activeScene();
    const int id = engine_.scene.NewSceneId();
    // New objects take the active scene's id, so it must change before the build.
    engine_.scene.SetActiveScene(id);
    std::vector<SceneObject*> roots;
    try {
      roots = BuildSceneObjects(engine_.scene, src->data, src->file, nullptr, src->origin);
    } catch (...) {
      // Objects created later must again belong to the scene that goes on running.
      engine_.scene.SetActiveScene(previous);
      throw;
    }
    engine_.scene.UnloadScenesExcept(id);
    active_ = name;
    // Woken only after the unload, so the hooks of the new scene run when the old one is already
    // destroyed.
    for (auto* r : roots) engine_.scene.AwakeTree(r);
    return true;
  } catch (const SceneDataError& e) {
    Log::Error(std::string("Scene refused: ") + e.what());
    return false;
  }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded: it is not a built-in scene and no loaded bundle holds it");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Requested in frame 10, the load runs in the first Tick of frame 11 or later.
  async_.push_back({name, op, Time::frameCount + 1});
  return op;
}

void SceneManager::Tick() {
  if (async_.empty()) return;
  // Taken out first, so that a hook of the loaded scene can call LoadSceneAsync without changing
  // the list being walked.
  auto pending = std::move(async_);
  async_.clear();
  for (auto& load : pending) {
    if (Time::frameCount < load.frame) {
      async_.push_back(std::move(load));
      continue;
    }
    LoadScene(load.name);
    load.op->progress = 1;
    load.op->isDone = true;
  }
}

}  // namespace hatchway
