#pragma once
// Links of a UI element to nodes below its own object (a scroll view's content, a toggle's check
// mark) survive a copy of the tree: the copy records where the original's target sits below the
// original and, when it wakes, takes the node at that place below itself.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/rect_transform.h"
#include "platform/scene/scene_object.h"

namespace hatchway {

// Child indices from root down to node; empty when node is not below root.
std::vector<std::size_t> PathBelow(const Transform* root, const Transform* node);
// The node at path below root, or null.
Transform* FollowPath(Transform* root, const std::vector<std::size_t>& path);

// T is RectTransform or a component class.
template <class T>
class NodePath {
 public:
  // In a copy constructor: where target sits below the original component's object.
  void Record(const Component& original, T* target) {
    if (!target) return;
    if constexpr (std::is_base_of_v<Transform, T>) path_ = PathBelow(original.transform(), target);
    else path_ = PathBelow(original.transform(), target->transform());
  }
  // When the copy wakes: its own counterpart, or current when nothing was recorded. Once only.
  T* Take(const Component& owner, T* current) {
    if (path_.empty()) return current;
    Transform* node = FollowPath(owner.transform(), path_);
    path_.clear();
    if constexpr (std::is_same_v<T, RectTransform>) {
      return node && node->isRect() ? static_cast<RectTransform*>(node) : nullptr;
    } else {
      return node ? node->gameObject()->template GetComponent<T>() : nullptr;
    }
  }

 private:
  std::vector<std::size_t> path_;
};

}  // namespace hatchway
