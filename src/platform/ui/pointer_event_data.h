#pragma once
// The event system's record of one pointer: where it is, how it moved, what it pressed and drags.
// One record per pointer lives as long as the event system and is handed to every handler, so a
// handler can keep a reference only for the length of its call.
#include <string>

#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace hatchway {

class Graphic;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One hit of a hit test: the graphic under the point and the object it is on. Kept in the event
// data across frames, so both read as null once destroyed.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<Graphic> graphic;
  Vector2 screenPosition;
  explicit operator bool() const { return gameObject.get() != nullptr; }
};

class PointerEventData {
 public:
  int pointerId = 0;
  InputButton button = InputButton::Left;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 delta;          // movement since the previous event of this pointer
  Vector2 pressPosition;  // where the current press began
  Vector2 scrollDelta;    // wheel movement of a scroll event
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // a begin-drag handler may turn it off for an immediate drag
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last click
  std::string text;     // of a text input event: what was typed (UTF-8)

  RaycastResult pointerCurrentRaycast;  // the front-most hit at the last press, release or scroll
  RaycastResult pointerPressRaycast;
  Ref<SceneObject> pointerPress;     // what takes up and click: the press handler, or else the click handler
  Ref<SceneObject> rawPointerPress;  // the object hit at the press, handler or not
  Ref<SceneObject> pointerDrag;      // what takes the drag events of this press
};

}  // namespace hatchway
