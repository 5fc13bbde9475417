#pragma once
// Scene data in JSON:
//   {"objects": [{"name": "Launcher", "active": true, "rect": false,
//                 "transform": {"localPosition": [0,0,0], "localScale": [1,1,1], "localEulerAngles": [0,0,0],
//                               "anchorMin": [0,0], "anchorMax": [1,1], "anchoredPosition": [0,0],
//                               "sizeDelta": [100,100], "pivot": [0.5,0.5]},
//                 "components": [{"type": "CoroutineManager"}, {"type": "Main", ...fields}],
//                 "children": [...]}]}
// Components are made by type name through the registry, which checks their fields against the
// type's; the fields go to LoadFields, and "enabled": false leaves one disabled. An object may
// carry an "id", unique in its data; a field {"ref": "<id>"} refers to that object and is read in
// LinkFields once every object exists. docs/scene-data.md is the reference.
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/component_registry.h"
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

// Where scene data comes from: the built-in resources of the player, or content (a bundle).
enum class SceneOrigin { BuiltIn, Content };

// The objects of one piece of scene data by their ids.
class SceneLinks {
 public:
  // The object that the field key refers to; null when the field is absent or null.
  SceneObject* Object(const nlohmann::json& fields, const char* key) const;
  // Its T; null when the field is absent or null. Throws std::runtime_error when the object has none.
  template <class T>
  T* Get(const nlohmann::json& fields, const char* key, const char* typeName) const {
    SceneObject* o = Object(fields, key);
    if (!o) return nullptr;
    if (T* t = o->GetComponent<T>()) return t;
    throw std::runtime_error(std::string("\"") + key + "\" refers to \"" + o->name + "\", which has no " + typeName);
  }

  void Add(const std::string& id, SceneObject* obj) { ids_[id] = obj; }

 private:
  std::unordered_map<std::string, SceneObject*> ids_;
};

// Parses text; errors name the file and the line and column.
nlohmann::json ParseSceneData(const std::string& text, const std::string& file);
// Checks the whole structure first, then builds the objects under parent (or as roots) without
// waking them (call SceneGraph::AwakeTree on each root); on a failure nothing is left behind.
std::vector<SceneObject*> BuildSceneObjects(SceneGraph& graph, const nlohmann::json& data, const std::string& file,
                                           Transform* parent = nullptr, SceneOrigin origin = SceneOrigin::Content);

}  // namespace hatchway
