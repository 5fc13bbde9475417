#pragma once
// Hit testing of the user-interface trees: every graphic whose rectangle holds a screen point,
// and not clipped away by a RectMask above it.
// Only graphics below a canvas are on the screen; the outermost canvas of a tree decides where
// the tree is in the order of canvases.
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "platform/engine/rect_transform.h"
#include "platform/ui/pointer_event_data.h"

namespace hatchway {

class Canvas;
class Component;
class SceneGraph;
class SceneObject;

class GraphicRaycaster {
 public:
  // Front-most first: canvases by sort order, equal ones later-made first; within a canvas the
  // graphic drawn last (later in the tree) first. Skips inactive objects, disabled components
  // and graphics that take no hits. Replaces what hits held.
  void RaycastAll(const SceneGraph& graph, Vector2 screenPosition, std::vector<RaycastResult>& hits);

 private:
  struct Hit {
    int sortingOrder;
    std::size_t canvas;  // the canvas's place in the walk
    std::size_t depth;   // the graphic's place in the walk: its draw order
    RaycastResult result;
  };
  enum class Kind { Other, Graphic, Canvas, Mask };
  struct KnownType {
    const std::type_info* type;
    Kind kind;
  };

  // inParent: the screen point in the parent's space; parentSize: the parent's rectangle size
  // (none for a plain node), so each node costs one step, not a walk to the root.
  void Walk(SceneObject& obj, Vector3 inParent, const Rect& parentRect, const Canvas* outer, std::size_t canvasIndex);
  // A screen has few component types: asking each component with dynamic_cast was most of the
  // cost of a hit test, so the answer is kept per type.
  Kind KindOf(const Component& c);

  Vector2 screenPoint_;
  std::size_t visited_ = 0, canvases_ = 0;
  std::vector<Hit> found_;
  std::vector<KnownType> known_;
};

}  // namespace hatchway
