#pragma once
// Behaviour attached to a scene object. The scene owns components; keep a Ref<T> to one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"
#include "platform/scene/routine.h"

namespace hatchway {

class SceneLinks;
class SceneObject;
class Transform;

class Component : public Object, public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component& o) : Object(), std::enable_shared_from_this<Component>(), enabled(o.enabled) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject* gameObject() const { return owner_; }
  Transform* transform() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  const std::string& name() const;

  bool enabled = true;

  // Lower values start first; components with equal values start in the order they were added.
  virtual int executionOrder() const { return 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Overrides do not call this one: it marks the component as one without an Update of its
  // own, which the frame loop then stops calling.
  virtual void Update() { inheritsUpdate_ = true; }
  // The same for the fixed step.
  virtual void FixedUpdate() { inheritsFixedUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Scene data fields of this component (see scene_data.h).
  virtual void LoadFields(const nlohmann::json& /*fields*/) {}
  // Fields that refer to other objects of the same scene data, once all of them exist.
  virtual void LinkFields(const nlohmann::json& /*fields*/, const SceneLinks& /*links*/) {}
  // A copy for SceneObject::Instantiate; components that cannot be copied return null.
  virtual std::shared_ptr<Component> Clone() const { return nullptr; }

  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(const RoutineHandle& h);
  void StopAllCoroutines();

  std::shared_ptr<Component> SharedFromThis() { return shared_from_this(); }

 private:
  friend class SceneObject;
  friend class SceneGraph;
  friend class RoutineScheduler;
  SceneObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool inheritsUpdate_ = false;
  bool inheritsFixedUpdate_ = false;
  bool ownerActive_ = true;  // the owner's activeInHierarchy, kept here for the update passes
  mutable std::size_t routineCount_ = 0;  // its routines not finished, kept by the scheduler
  std::uint64_t order_ = 0;  // when it was added, for start order
};

// Gives a component class a Clone that copies it.
template <class Derived, class Base = Component>
class Copyable : public Base {
 public:
  std::shared_ptr<Component> Clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace hatchway
