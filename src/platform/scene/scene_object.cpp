/*
 * Keeps an object's active state in step with its ancestors and passes creation, lookup, copying
 * and destruction to a scene graph. Create and Find use the current context's graph, the other
 * static calls that of the object they are given. hierarchyActive_ is a cached result, pushed down
 * to components and children whenever a flag changes.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/scene_context.h"
#include "platform/scene/scene_graph.h"

namespace hatchway {

SceneObject::SceneObject(SceneGraph& graph, std::string n) : name(std::move(n)), graph_(graph) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, bool rect) { return SceneContext::Current().scene.Create(std::move(name), rect); }

SceneObject* SceneObject::Find(std::string_view nameOrPath) { return SceneContext::Current().scene.Find(nameOrPath); }

SceneObject* SceneObject::Instantiate(const SceneObject& original, Transform* parent) {
  return original.graph_.Instantiate(original, parent);
}

void SceneObject::Destroy(SceneObject* obj, float delay) {
  if (obj) obj->graph_.Destroy(obj, delay);
}

void SceneObject::Destroy(Component* c, float delay) {
  if (c && c->gameObject()) c->gameObject()->graph_.Destroy(c, delay);
}

void SceneObject::DontDestroyOnLoad(SceneObject* obj) {
  if (obj) obj->graph_.DontDestroyOnLoad(obj);
}

bool SceneObject::activeInHierarchy() const { return hierarchyActive_ && !destroyed_; }

void SceneObject::RefreshHierarchyActive() {
  if (!transform_) return;  // not placed yet: counts as active
  const Transform* parent = transform_->parent();
  // Reads the parent's cached value instead of climbing to the root, so a refresh has to start at
  // the topmost object that changed and work down.
  hierarchyActive_ = active_ && (!parent || parent->gameObject()->hierarchyActive_);
  for (auto& c : components_) c->ownerActive_ = hierarchyActive_;
  for (auto* child : transform_->children()) child->gameObject()->RefreshHierarchyActive();
}

void SceneObject::SetActive(bool value) {
  if (value == active_) return;
  const bool was = activeInHierarchy();
  active_ = value;
  RefreshHierarchyActive();
  const bool now = activeInHierarchy();
  // Under an inactive parent, SetActive(true) changes active_ but leaves was and now both false,
  // so the graph is not told.
  if (was != now) graph_.OnActiveChanged(this, now);
}

bool SceneObject::survivesSceneLoad() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  // Only the root's scene_ decides; a child's own value is not consulted.
  return t->gameObject()->scene_ == SceneGraph::kPersistentScene;
}

Component* SceneObject::Attach(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  // The first Transform attached becomes transform_ for good; any other component leaves it null,
  // so the next one is tried.
  if (!transform_) {
    transform_ = dynamic_cast<Transform*>(raw);
    RefreshHierarchyActive();
  }
  raw->ownerActive_ = hierarchyActive_;
  components_.push_back(std::move(c));
  // Comes last, so the graph sees the component with its owner, active flag and place in the list
  // set.
  graph_.OnAttached(raw);
  return raw;
}

}  // namespace hatchway
