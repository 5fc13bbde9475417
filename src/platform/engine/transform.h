#pragma once
// Placement in the scene graph: local values, parent and children in sibling order.
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace hatchway {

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
  // Keeps the world position when worldPositionStays, as the engine does by default.
  void SetParent(Transform* parent, bool worldPositionStays = true);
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
