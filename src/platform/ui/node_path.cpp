/*
 * Turns a node's place in a tree into child indices and back, so that a link can be found again in
 * a copy of the same shape.
 */
#include "platform/ui/node_path.h"

#include <algorithm>

namespace hatchway {

std::vector<std::size_t> PathBelow(const Transform* root, const Transform* node) {
  std::vector<std::size_t> path;
  for (const Transform* t = node; t && t != root; t = t->parent()) {
    if (!t->parent()) return {};  // not below root
    path.push_back(static_cast<std::size_t>(t->GetSiblingIndex()));
  }
  // The indices were gathered from node upward, but FollowPath goes down from the root.
  std::reverse(path.begin(), path.end());
  return path;
}

Transform* FollowPath(Transform* root, const std::vector<std::size_t>& path) {
  Transform* t = root;
  for (std::size_t i : path) t = t ? t->GetChild(static_cast<int>(i)) : nullptr;
  return t;
}

}  // namespace hatchway
