#pragma once
// Scenes by name: built-in ones from the resources ("scenes/<name>"), others registered from
// bundles. Loading replaces the current scene; objects marked to survive scene loads stay.
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/engine/scene_data.h"

namespace hatchway {

class Engine;

// Progress of an asynchronous scene load; done on a later frame.
class AsyncOperation : public Object {
 public:
  bool isDone = false;
  float progress = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  const std::string& activeSceneName() const { return active_; }
  // Loads at once. A scene that is unknown or whose data is bad is refused with an error line
  // and false; the current scene then stays.
  bool LoadScene(const std::string& name);
  // Loads on a later frame; null when the scene is unknown.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Scene data, under its scene name: from a bundle, or built-in where origin says so.
  void AddScene(const std::string& name, nlohmann::json data, std::string source,
                SceneOrigin origin = SceneOrigin::Content);
  bool HasScene(const std::string& name) const;

  // The engine calls this once a frame to finish asynchronous loads.
  void Tick();

  struct SceneSource {
    nlohmann::json data;
    std::string file;
    SceneOrigin origin;
  };
  // What AddScene registered under name, or null.
  const SceneSource* Added(const std::string& name) const {
    const auto found = sources_.find(name);
    return found == sources_.end() ? nullptr : &found->second;
  }

 private:
  const SceneSource* Source(const std::string& name);

  Engine& engine_;
  std::string active_;
  std::unordered_map<std::string, SceneSource> sources_;
  struct AsyncLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    std::int64_t frame;
  };
  std::vector<AsyncLoad> async_;
};

}  // namespace hatchway
