#pragma once
// Hit testing of the user-interface trees: every graphic whose rectangle holds a screen point.
// Only graphics below a canvas are on the screen; the outermost canvas of a tree decides where
// the tree is in the order of canvases.
#include <cstddef>
#include <vector>

#include "platform/ui/pointer_event_data.h"

namespace hatchway {

class Canvas;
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
  void Walk(SceneObject& obj, const Canvas* outer, std::size_t canvasIndex);

  Vector2 point_;
  std::size_t visited_ = 0, canvases_ = 0;
  std::vector<Hit> found_;
};

}  // namespace hatchway
