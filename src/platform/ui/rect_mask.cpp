/*
 * Tells whether a node is wholly masked out, by cutting its upright box with the box of each
 * enabled mask above it.
 */
#include "platform/ui/rect_mask.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/scene_object.h"

namespace hatchway {

void RectMask::LoadFields(const nlohmann::json& fields) {
  showMaskGraphic = fields.value("showMaskGraphic", showMaskGraphic);
}

namespace {

struct Bounds {
  float x0, y0, x1, y1;
};

Bounds BoundsOf(const RectTransform& rt) {
  Bounds b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Vector3& p : rt.GetWorldCorners()) {
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}

}  // namespace

bool RectMask::ClipsAway(const RectTransform& node) {
  Bounds left = BoundsOf(node);
  for (const Transform* t = node.parent(); t; t = t->parent()) {
    const auto* mask = t->gameObject()->GetComponent<RectMask>();
    if (!mask || !mask->enabled || !t->isRect()) continue;
    const Bounds m = BoundsOf(*static_cast<const RectTransform*>(t));
    left = {std::max(left.x0, m.x0), std::max(left.y0, m.y0), std::min(left.x1, m.x1), std::min(left.y1, m.y1)};
    // Boxes that only touch leave nothing: a node from 0 to 100 under masks 0 to 60 and 60 to 100
    // is left with 60 to 60. Further masks could only shrink the rest, so the walk can stop here.
    if (left.x0 >= left.x1 || left.y0 >= left.y1) return true;
  }
  return false;
}

}  // namespace hatchway
