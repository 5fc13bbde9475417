#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_graph.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace hatchway {
namespace {

float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

// The same step as Transform::InverseTransformPoint takes for one level; most UI nodes are not
// turned, and the turn was a third of a hit test.
Vector3 IntoLocal(const Transform& node, Vector3 inParent) {
  const Vector3 moved = inParent - node.localPosition;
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
    if (root->activeSelf()) Walk(*root, {screenPosition.x, screenPosition.y, 0}, {}, nullptr, 0);
  }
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
  const Kind kind = dynamic_cast<const Graphic*>(&c)  ? Kind::Graphic
                    : dynamic_cast<const Canvas*>(&c) ? Kind::Canvas
                                                      : Kind::Other;
  known_.push_back({type, kind});
  return kind;
}

void GraphicRaycaster::Walk(SceneObject& obj, Vector3 inParent, Vector2 parentSize, const Canvas* outer,
                            std::size_t canvasIndex) {
  const Transform* node = obj.transform();
  Graphic* graphic = nullptr;
  for (const auto& c : obj.components()) {
    if (c.get() == node) continue;
    const Kind kind = KindOf(*c);
    if (kind == Kind::Other || c->destroyed() || !c->enabled) continue;
    if (kind == Kind::Graphic) {
      if (!graphic) graphic = static_cast<Graphic*>(c.get());
    } else if (!outer) {
      outer = static_cast<const Canvas*>(c.get());
      canvasIndex = canvases_++;
    }
  }
  const std::size_t depth = visited_++;
  const Vector3 local = IntoLocal(*node, inParent);
  Vector2 size;
  if (node->isRect()) {
    const auto& rt = static_cast<const RectTransform&>(*node);
    size = Vector2::Scale(parentSize, rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    const float left = -rt.pivot.x * size.x, bottom = -rt.pivot.y * size.y;
    if (graphic && outer && graphic->raycastTarget && local.x >= left && local.x <= left + size.x &&
        local.y >= bottom && local.y <= bottom + size.y) {
      found_.push_back({outer->sortingOrder, canvasIndex, depth, {&obj, graphic, screenPoint_}});
    }
  }
  for (const Transform* child : node->children()) {
    SceneObject& o = *child->gameObject();
    if (o.activeSelf() && !o.destroyed()) Walk(o, local, size, outer, canvasIndex);
  }
}

}  // namespace hatchway
