#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_graph.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace hatchway {
namespace {

bool Contains(const RectTransform& rt, Vector2 screen) {
  const Vector3 local = rt.InverseTransformPoint({screen.x, screen.y, 0});
  const Rect r = rt.rect();
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace

void GraphicRaycaster::RaycastAll(const SceneGraph& graph, Vector2 screenPosition, std::vector<RaycastResult>& hits) {
  hits.clear();
  found_.clear();
  point_ = screenPosition;
  visited_ = canvases_ = 0;
  for (SceneObject* root : graph.Roots()) {
    if (root->activeSelf()) Walk(*root, nullptr, 0);
  }
  std::stable_sort(found_.begin(), found_.end(), [](const Hit& a, const Hit& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.canvas != b.canvas) return a.canvas > b.canvas;
    return a.depth > b.depth;
  });
  for (const auto& h : found_) hits.push_back(h.result);
}

void GraphicRaycaster::Walk(SceneObject& obj, const Canvas* outer, std::size_t canvasIndex) {
  const Transform* node = obj.transform();
  Graphic* graphic = nullptr;
  for (const auto& c : obj.components()) {
    if (c.get() == node || c->destroyed() || !c->enabled) continue;
    if (!outer) {
      if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) {
        outer = canvas;
        canvasIndex = canvases_++;
        continue;
      }
    }
    if (!graphic) graphic = dynamic_cast<Graphic*>(c.get());
  }
  const std::size_t depth = visited_++;
  if (graphic && outer && graphic->raycastTarget && node->isRect() &&
      Contains(static_cast<const RectTransform&>(*node), point_)) {
    found_.push_back({outer->sortingOrder, canvasIndex, depth, {&obj, graphic, point_}});
  }
  for (const Transform* child : node->children()) {
    SceneObject& o = *child->gameObject();
    if (o.activeSelf() && !o.destroyed()) Walk(o, outer, canvasIndex);
  }
}

}  // namespace hatchway
