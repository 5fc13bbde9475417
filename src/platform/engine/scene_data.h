#pragma once
// Scene data in JSON:
//   {"objects": [{"name": "Launcher", "active": true, "rect": false,
//                 "transform": {"localPosition": [0,0,0], "localScale": [1,1,1], "localEulerAngles": [0,0,0],
//                               "anchorMin": [0,0], "anchorMax": [1,1], "anchoredPosition": [0,0],
//                               "sizeDelta": [100,100], "pivot": [0.5,0.5]},
//                 "components": [{"type": "CoroutineManager"}, {"type": "Main", ...fields}],
//                 "children": [...]}]}
// Components are made by type name through the registry; their fields go to LoadFields.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace hatchway {

class SceneGraph;
class SceneObject;
class Transform;

// Names the file and the place in it.
class SceneDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ComponentRegistry {
 public:
  using Factory = std::function<Component*(SceneObject&)>;
  static void Register(const std::string& type, Factory f);
  template <class T>
  static void Register(const std::string& type) {
    Register(type, [](SceneObject& o) -> Component* { return o.AddComponent<T>(); });
  }
  static const Factory* Find(const std::string& type);
};

// Parses text; errors name the file and the line and column.
nlohmann::json ParseSceneData(const std::string& text, const std::string& file);
// Checks the whole structure first, then builds the objects under parent (or as roots) without
// waking them (call SceneGraph::AwakeTree on each root); on a failure nothing is left behind.
std::vector<SceneObject*> BuildSceneObjects(SceneGraph& graph, const nlohmann::json& data, const std::string& file,
                                           Transform* parent = nullptr);

}  // namespace hatchway
