/*
 * Finds the graphics under one screen point in a single depth-first walk, then sorts them front to
 * back. The walk converts the point into each node's own space on the way down and passes on the
 * node's rectangle, the outermost canvas and that canvas's number. The counters, the found list
 * and the screen point belong to the running test, so one raycaster does one test at a time; only
 * the table of component kinds is kept between tests.
 */
#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_graph.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"

namespace hatchway {
namespace {

// A zero scale has no inverse; the coordinate becomes 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

// The same step as Transform::InverseTransformPoint takes for one level, with the placement by
// anchors from the parent's rectangle the walk carries; most UI nodes are not turned, and the
// turn was a third of a hit test.
Vector3 IntoLocal(const Transform& node, Vector3 placement, Vector3 inParent) {
  const Vector3 moved = inParent - node.localPosition - placement;
  // Undoes the node's transform in reverse order: move, turn, scale. With x 300 in the parent, a
  // placement of 100, no local offset or turn and a scale of 2, the local x is (300 - 100) / 2 =
  // 100.
  const Vector3 v = node.localRotation == Quaternion::identity() ? moved : node.localRotation.Inverse() * moved;
  return {SafeDiv(v.x, node.localScale.x), SafeDiv(v.y, node.localScale.y), SafeDiv(v.z, node.localScale.z)};
}

}  // namespace

void GraphicRaycaster::RaycastAll(const SceneGraph& graph, Vector2 screenPosition, std::vector<RaycastResult>& hits) {
  hits.clear();
  found_.clear();
  screenPoint_ = screenPosition;
  visited_ = canvases_ = 0;
  for (SceneObject* root : graph.Roots()) {
    if (root->activeSelf()) Walk(*root, {screenPosition.x, screenPosition.y, 0}, Rect{}, nullptr, 0);
  }
  // Depth numbers are unique within a test, so no two hits compare equal.
  std::stable_sort(found_.begin(), found_.end(), [](const Hit& a, const Hit& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.canvas != b.canvas) return a.canvas > b.canvas;
    return a.depth > b.depth;
  });
  for (const auto& h : found_) hits.push_back(h.result);
}

GraphicRaycaster::Kind GraphicRaycaster::KindOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  for (const auto& k : known_) {
    if (k.type == type) return k.kind;
  }
  const Kind kind = dynamic_cast<const Graphic*>(&c)    ? Kind::Graphic
                    : dynamic_cast<const Canvas*>(&c)   ? Kind::Canvas
                    : dynamic_cast<const RectMask*>(&c) ? Kind::Mask
                                                        : Kind::Other;
  known_.push_back({type, kind});
  return kind;
}

void GraphicRaycaster::Walk(SceneObject& obj, Vector3 inParent, const Rect& parentRect, const Canvas* outer,
                            std::size_t canvasIndex) {
  const Transform* node = obj.transform();
  Graphic* graphic = nullptr;
  bool masks = false;
  for (const auto& c : obj.components()) {
    if (c.get() == node) continue;
    const Kind kind = KindOf(*c);
    if (kind == Kind::Other || c->destroyed() || !c->enabled) continue;
    if (kind == Kind::Graphic) {
      // The first enabled graphic stands for the object, so an object is reported at most once.
      if (!graphic) graphic = static_cast<Graphic*>(c.get());
    } else if (kind == Kind::Mask) {
      masks = true;
    } else if (!outer) {
      // Outer and its number are by-value parameters: they reach this object's descendants but not
      // its siblings. A canvas nested further down finds outer set and changes nothing.
      outer = static_cast<const Canvas*>(c.get());
      canvasIndex = canvases_++;
    }
  }
  // Taken before the children are walked, so a child has a higher number than its parent and sorts
  // in front of it.
  const std::size_t depth = visited_++;
  const auto* rt = node->isRect() ? static_cast<const RectTransform*>(node) : nullptr;
  const Vector3 local = IntoLocal(*node, rt ? rt->PlacementIn(parentRect) : Vector3{}, inParent);
  Rect r;  // a node that is no rectangle gives its children none
  if (rt) {
    r = rt->RectIn(parentRect);
    const bool inside = local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
    if (graphic && outer && graphic->raycastTarget && inside) {
      found_.push_back({outer->sortingOrder, canvasIndex, depth, {&obj, graphic, screenPoint_}});
    }
    // Without a mask the walk goes on even when the point is outside, because children may reach
    // beyond their parent's rectangle.
    if (masks && !inside) return;  // nothing below a mask is hit outside it
  }
  for (const Transform* child : node->children()) {
    SceneObject& o = *child->gameObject();
    if (o.activeSelf() && !o.destroyed()) Walk(o, local, r, outer, canvasIndex);
  }
}

}  // namespace hatchway
