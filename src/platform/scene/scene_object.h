#pragma once
// An object of a scene: a name, an active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace hatchway {

class SceneGraph;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  // Use SceneGraph::Create or SceneObject::Create; the graph owns every object.
  SceneObject(SceneGraph& graph, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // A new object in the current engine's active scene, with a plain or a rect transform.
  static SceneObject* Create(std::string name, bool rect = false);
  // Active objects by name, or by path of names from a root ("Canvas/Loading").
  static SceneObject* Find(std::string_view nameOrPath);
  // A copy with its components and children, named "<name>(Clone)", under parent (or a root).
  static SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
  // Destroyed at the end of the frame, or once delay seconds of frame time have passed.
  static void Destroy(SceneObject* obj, float delay = 0);
  static void Destroy(Component* c, float delay = 0);
  static void DontDestroyOnLoad(SceneObject* obj);

  std::string name;

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool destroyed() const { return destroyed_; }
  bool survivesSceneLoad() const;
  SceneGraph& graph() const { return graph_; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_shared<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::shared_ptr<Component> c) { return Attach(std::move(c)); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    return out;
  }
  // This object's and its descendants' components, depth first in sibling order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](const SceneObject& o) {
      for (auto* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  std::shared_ptr<SceneObject> SharedFromThis() { return shared_from_this(); }

 private:
  friend class SceneGraph;
  friend class Transform;
  Component* Attach(std::shared_ptr<Component> c);
  template <class F>
  void VisitTree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy()) return;
    f(*this);
    for (auto* child : transform_->children()) child->gameObject()->VisitTree(includeInactive, f);
  }
  void PropagateActive(bool wasActive);
  // Brings hierarchyActive_ of this object and those below it up to date, after its own flag or
  // its place in the tree changed.
  void RefreshHierarchyActive();

  SceneGraph& graph_;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  bool active_ = true;
  bool hierarchyActive_ = true;  // active_ here and above, also kept by each component
  bool destroyed_ = false;
  int scene_ = 0;  // the scene it belongs to; kPersistentScene once it survives scene loads
};

}  // namespace hatchway
