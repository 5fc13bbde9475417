#pragma once
// The component types scene data can name: how each is made and the fields it reads. Besides its
// own fields every component takes "type" and "enabled".
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/scene_fields.h"
#include "platform/engine/scene_object.h"

namespace hatchway {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<Component*(SceneObject&)>;
  // fields: the lists of the type and of the classes it derives from, joined.
  static void Register(const std::string& type, Factory f, std::initializer_list<SceneFields> fields = {});
  template <class T>
  static void Register(const std::string& type, std::initializer_list<SceneFields> fields = {}) {
    Register(
        type, [](SceneObject& o) -> Component* { return o.AddComponent<T>(); }, fields);
  }
  // A component the system places itself, in its built-in scenes only: scene data from content
  // that carries one is refused.
  template <class T>
  static void RegisterPlacedBySystem(const std::string& type, std::initializer_list<SceneFields> fields = {}) {
    Register<T>(type, fields);
    MarkPlacedBySystem(type);
  }
  static const Factory* Find(const std::string& type);
  static bool PlacedBySystem(const std::string& type);

  // Sorted by name.
  static std::vector<std::string> Types();
  // The fields of a registered type; empty for an unknown one.
  static std::vector<SceneField> Fields(const std::string& type);

  // What is wrong with one component of scene data ({"type": ..., fields}): an unknown type (with
  // the types there are), an unknown field (with the type's fields) or a value of the wrong kind
  // (naming the type and the field); nullopt when nothing is.
  static std::optional<std::string> Check(const nlohmann::json& component);

 private:
  static void MarkPlacedBySystem(const std::string& type);
};

}  // namespace hatchway
