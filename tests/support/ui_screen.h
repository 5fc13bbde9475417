#pragma once
// A screen built in code for pointer tests: an engine with a 1080 x 1920 screen, a root canvas
// that covers it, and boxes placed by their lower left corner in screen pixels. Inputs fed
// through it run in the next frame.
#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace hatchway::test {

class UiScreen {
 public:
  UiScreen();

  // A root canvas drawn at sortingOrder; the first one is made by the constructor.
  RectTransform* AddCanvas(const std::string& name, int sortingOrder);
  // A user-interface object with an Image over the screen rectangle from (x, y) of size (w, h),
  // under parent (the first canvas when null).
  RectTransform* Box(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr);
  // Same, without a graphic: it takes no hits itself.
  RectTransform* Empty(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr);

  // One frame each: the inputs run in its pointer phase.
  void Press(float x, float y);
  void Move(float x, float y);
  void Release(float x, float y);
  void Tap(float x, float y);  // press and release in one frame
  void Wheel(float x, float y, float dx, float dy);
  void Step();
  // Queued for the next frame without running one.
  void Feed(PointerInput::Action action, float x, float y, Vector2 scroll = {});

  Engine engine;
  RectTransform* canvas;
};

}  // namespace hatchway::test
