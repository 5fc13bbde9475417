#pragma once
// The pointer event system: takes pointer inputs at screen points, hit-tests the UI under them and
// delivers press, release, click, drag and scroll events to the components that handle them. It
// runs as its own phase of the frame (Engine::Step), on the inputs fed since the phase before;
// a frame without input costs nothing.
//
// One pointer. A press goes to the first object up from the front-most hit that handles pointer
// down (or else click); the release goes to that same object, and makes a click when the release
// hits the same click handler. Drags go to the first object up from the hit that handles drag,
// once the pointer has moved pixelDragThreshold from the press; a drag that begins releases the
// pressed object early (pointer up, no click) unless it is the dragged one. The wheel goes to the
// first object up from the hit that handles scroll.
//
// One element at a time is selected (a field being edited): typed text goes to it; Enter, or a
// press on anything that does not handle selection as that same element, deselects it.
#include <vector>

#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/pointer_input.h"

namespace hatchway {

class SceneGraph;

class EventSystem {
 public:
  explicit EventSystem(SceneGraph& graph) : graph_(graph) {}
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem& current();  // the current engine's

  // Queued for the next pointer phase.
  void Feed(const PointerInput& input) { queue_.push_back(input); }
  // The pointer phase: every input fed before it, in order.
  void Process();

  // Every UI object under a screen point, front-most first (see GraphicRaycaster). Replaces what
  // hits held.
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& hits);

  SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the one selected before (its deselect handlers), then selects obj (null: none).
  void SetSelectedGameObject(SceneObject* obj);

  float pixelDragThreshold = 10;
  float doubleClickTime = 0.3f;  // seconds between clicks that count up clickCount
  const PointerEventData& pointer() const { return data_; }

 private:
  void Press(const PointerInput& in);
  void Move(const PointerInput& in);
  void Release(const PointerInput& in);
  void Wheel(const PointerInput& in);
  void Type(const PointerInput& in);
  // The front-most object at a point. One hit test per point and phase: a press and a release at
  // one point in one frame (a tap) meet the screen as it was shown, as one touch would.
  SceneObject* HitAt(Vector2 position);

  SceneGraph& graph_;
  GraphicRaycaster raycaster_;
  std::vector<PointerInput> queue_, running_;
  std::vector<RaycastResult> hits_;
  PointerEventData data_;
  Ref<SceneObject> selected_;
  Ref<SceneObject> lastPress_;  // the press handler of the press before, for counting clicks
  bool pressed_ = false;
  bool phaseHit_ = false;  // hits_ holds the hit test at phaseHitAt_ of this phase
  Vector2 phaseHitAt_;
};

}  // namespace hatchway
