#pragma once
// Placement in the scene graph: local values, parent and children in sibling order.
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace hatchway {

// Levels of objects a hierarchy may have, built by code as from scene data: the walks over it
// (placement, drawing, events, copies) go down one call per level.
inline constexpr int kMaxHierarchyDepth = 256;

class HierarchyTooDeep : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& o);

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  Vector3 position() const;  // world
  void SetPosition(Vector3 world);
  // A point of this node's space in world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }

  Transform* parent() const { return parent_; }
  // Keeps the world position when worldPositionStays, as the engine does by default. Throws
  // HierarchyTooDeep, changing nothing, where the hierarchy would pass kMaxHierarchyDepth.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Throws HierarchyTooDeep unless a tree of that many levels fits under this node; what names
  // the call that would make it.
  void CheckRoomBelow(int levels, std::string_view what) const;
  // Levels of this node's tree: 1 for a node without children.
  int height() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  // Clamped to the last place.
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // A child by relative path of names separated by "/"; null when none.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  virtual bool isRect() const { return false; }
  // Where localPosition counts from in the parent's space: its origin for a plain node, the
  // anchored place for a user-interface node.
  virtual Vector3 placement() const { return {}; }
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Transform>(*this); }

 private:
  friend class SceneGraph;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace hatchway
