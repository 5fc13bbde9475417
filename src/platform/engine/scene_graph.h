#pragma once
// Owner of every scene object of a run: creation, lookup, the start and update passes,
// deferred destruction and scene replacement.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"

namespace hatchway {

class RoutineScheduler;

class SceneGraph {
 public:
  static constexpr int kPersistentScene = -1;

  explicit SceneGraph(RoutineScheduler& routines) : routines_(routines) {}
  ~SceneGraph();
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;

  // While one lives, new components are not woken: a tree being built wakes when whole
  // (AwakeTree).
  class BuildScope {
   public:
    explicit BuildScope(SceneGraph& g) : g_(g) { ++g_.building_; }
    ~BuildScope() { --g_.building_; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    SceneGraph& g_;
  };

  // Create and Instantiate throw HierarchyTooDeep (transform.h), making nothing, where the new
  // object or copy would not fit under parent.
  SceneObject* Create(std::string name, bool rect = false, Transform* parent = nullptr);
  // Gone at once, without callbacks: for trees that were never woken.
  void Discard(SceneObject* obj);
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* Instantiate(const SceneObject& original, Transform* parent);
  void Destroy(SceneObject* obj, float delay);
  void Destroy(Component* c, float delay);
  void DontDestroyOnLoad(SceneObject* obj);

  // Roots in creation order (persistent ones included).
  std::vector<SceneObject*> Roots() const;
  std::size_t ObjectCount() const { return objects_.size(); }

  // Frame passes.
  void StartPending();
  void UpdateAll();
  void FixedUpdateAll();
  void BroadcastPause(bool paused);
  void ProcessDestroyQueue();

  // Scene replacement: every object that neither survives scene loads nor belongs to scene
  // keep is destroyed now (references read null at once; memory is freed at the end of the frame).
  void UnloadScenesExcept(int keep);
  int activeScene() const { return scene_; }
  void SetActiveScene(int id) { scene_ = id; }
  int NewSceneId() { return ++lastScene_; }

  // Awake and OnEnable for the components of obj's tree that have not had them.
  void AwakeTree(SceneObject* obj);
  // Runs the hooks of a newly attached component (Awake/OnEnable if active, start queue).
  void OnAttached(Component* c);
  void OnActiveChanged(SceneObject* obj, bool nowActive);

 private:
  // Awake for the components of obj's active tree that never had it, then OnEnable for those and,
  // with enableAwoken (the tree has just become active again), for the others too.
  void Wake(SceneObject* obj, bool enableAwoken);
  void DestroyNow(SceneObject* obj);
  void DestroyComponentNow(Component* c);
  void Unlink(SceneObject* obj);
  // Moves the objects destroyed since the last sweep from objects_ to the graveyard.
  void Sweep();

  struct Pending {
    double at;
    std::weak_ptr<SceneObject> obj;
    std::weak_ptr<Component> comp;
  };

  RoutineScheduler& routines_;
  std::vector<std::shared_ptr<SceneObject>> objects_;  // all live objects, creation order
  std::vector<std::weak_ptr<Component>> toStart_;
  std::vector<std::shared_ptr<Component>> startReady_;  // one pass of StartPending
  // Held strongly, so a pass touches no reference count: a destroyed component stays until
  // the next pass drops it, and nothing but its flags is read before then.
  struct Updating {
    std::shared_ptr<Component> component;
  };
  std::vector<Updating> updating_;
  std::vector<Updating> fixedUpdating_;
  template <class Hook>
  static void RunPass(std::vector<Updating>& list, bool Component::*inherits, Hook hook);
  std::vector<Pending> destroyQueue_;
  std::vector<std::shared_ptr<SceneObject>> graveyard_;
  std::vector<std::shared_ptr<Component>> componentGraveyard_;
  std::uint64_t nextOrder_ = 1;
  int scene_ = 0;
  int lastScene_ = 0;
  int building_ = 0;
  bool unswept_ = false;  // objects_ holds destroyed ones
};

}  // namespace hatchway
