/*
 * Turns queued pointer and text inputs into calls on the handlers of scene objects. Process takes
 * the queue in order, and every input updates the one shared data_ that handlers receive. Press
 * records which objects are pressed and may be dragged, Move and Release act on that record, and
 * Release clears it. The selected object is kept apart from the press and receives typed text
 * wherever the pointer is.
 */
#include "platform/ui/event_system.h"

#include "platform/engine/engine.h"
#include "platform/ui/execute_events.h"

namespace hatchway {

EventSystem& EventSystem::current() { return Engine::Current().events; }

void EventSystem::Process() {
  if (queue_.empty()) return;
  // Handlers may feed more; those wait for the next phase. Both lists keep their storage.
  running_.swap(queue_);
  // A hit found in an earlier pass is not reused, as the scene may have changed since.
  phaseHit_ = false;
  for (const auto& in : running_) {
    switch (in.action) {
      case PointerInput::Action::Press: Press(in); break;
      case PointerInput::Action::Move: Move(in); break;
      case PointerInput::Action::Release: Release(in); break;
      case PointerInput::Action::Wheel: Wheel(in); break;
      case PointerInput::Action::Type: Type(in); break;
      case PointerInput::Action::Enter: SetSelectedGameObject(nullptr); break;
      case PointerInput::Action::Pause:
      case PointerInput::Action::Resume: break;  // the engine's (Engine::Feed)
    }
  }
  running_.clear();
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& hits) {
  raycaster_.RaycastAll(graph_, screenPosition, hits);
}

SceneObject* EventSystem::HitAt(Vector2 position) {
  // Inputs at one position within a pass share a single raycast, such as a press and its release
  // on the same spot.
  if (!phaseHit_ || position != phaseHitAt_) {
    RaycastAll(position, hits_);
    phaseHit_ = true;
    phaseHitAt_ = position;
  }
  data_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  return data_.pointerCurrentRaycast.gameObject.get();
}

void EventSystem::Press(const PointerInput& in) {
  if (pressed_) Release(in);  // a press without its release (a lost input) ends the one before
  data_.delta = in.position - data_.position;
  data_.position = data_.pressPosition = in.position;
  data_.button = in.button;
  data_.dragging = false;
  data_.eligibleForClick = true;
  data_.useDragThreshold = true;
  pressed_ = true;
  SceneObject* hit = HitAt(in.position);
  // Must follow HitAt, which fills pointerCurrentRaycast.
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  // Pressing anywhere but on the selected element ends the selection. This comes before Down is
  // sent, so a handler that selects its object on Down keeps it selected.
  if (ExecuteEvents::GetEventHandler(hit, PointerEventKind::Select) != selected_.get()) SetSelectedGameObject(nullptr);

  SceneObject* pressed = ExecuteEvents::ExecuteHierarchy(hit, data_, PointerEventKind::Down);
  // When nothing takes Down, the object that would take the click counts as pressed, so Release
  // can still match it.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler(hit, PointerEventKind::Click);
  const float now = static_cast<float>(Time::unscaledTime);
  // Measured from the previous press on the same object, in unscaled time, so a time scale of 0
  // does not affect it. Were doubleClickTime 0.3, presses at 1.0, 1.2 and 1.4 would count 1, 2 and
  // 3.
  if (pressed && pressed == lastPress_.get() && now - data_.clickTime < doubleClickTime) {
    ++data_.clickCount;
  } else {
    data_.clickCount = 1;
  }
  data_.clickTime = now;
  data_.pointerPress = lastPress_ = pressed;
  data_.rawPointerPress = hit;
  data_.pointerDrag = ExecuteEvents::GetEventHandler(hit, PointerEventKind::Drag);
}

void EventSystem::Move(const PointerInput& in) {
  data_.delta = in.position - data_.position;
  data_.position = in.position;
  // Without a press a move only updates the position.
  if (!pressed_ || data_.delta == Vector2{}) return;
  SceneObject* dragged = data_.pointerDrag.get();
  if (!dragged) return;
  if (!data_.dragging) {
    const Vector2 moved = data_.position - data_.pressPosition;
    const float threshold = data_.useDragThreshold ? pixelDragThreshold : 0;
    // Compares squares to spare a root. For a threshold of 10, a move of (6, 8) gives 100 against
    // 100 and starts the drag.
    if (moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    ExecuteEvents::Execute(dragged, data_, PointerEventKind::BeginDrag);
    data_.dragging = true;
    // When the drag belongs to another object than the press, the pressed one gets its Up now and
    // loses the click. When they are the same object, the click stays possible.
    if (SceneObject* pressed = data_.pointerPress.get(); pressed && pressed != dragged) {
      ExecuteEvents::Execute(pressed, data_, PointerEventKind::Up);
      data_.eligibleForClick = false;
      data_.pointerPress = nullptr;
      data_.rawPointerPress = nullptr;
    }
  }
  // Read again from data_, since a BeginDrag or Up handler may have changed it.
  ExecuteEvents::Execute(data_.pointerDrag.get(), data_, PointerEventKind::Drag);
}

void EventSystem::Release(const PointerInput& in) {
  if (!pressed_) return;
  // Carries the drag to the release point first, so Drag handlers see the last position before Up
  // and EndDrag.
  if (in.position != data_.position) Move(in);
  pressed_ = false;
  SceneObject* pressed = data_.pointerPress.get();
  ExecuteEvents::Execute(pressed, data_, PointerEventKind::Up);
  SceneObject* hit = HitAt(in.position);
  // A click needs the release to land on the same click handler as the press; sliding off cancels
  // it.
  if (pressed && data_.eligibleForClick && pressed == ExecuteEvents::GetEventHandler(hit, PointerEventKind::Click)) {
    ExecuteEvents::Execute(pressed, data_, PointerEventKind::Click);
  }
  if (data_.dragging) ExecuteEvents::Execute(data_.pointerDrag.get(), data_, PointerEventKind::EndDrag);
  data_.eligibleForClick = false;
  data_.dragging = false;
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  data_.pointerDrag = nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* obj) {
  SceneObject* was = selected_.get();
  if (obj == was) return;
  // Set before the handlers run, so they already see the new selection, and selecting the same
  // object again from one of them returns early.
  selected_ = obj;
  ExecuteEvents::Execute(was, data_, PointerEventKind::Deselect);
  ExecuteEvents::Execute(obj, data_, PointerEventKind::Select);
}

void EventSystem::Type(const PointerInput& in) {
  data_.text = in.text;
  ExecuteEvents::Execute(selected_.get(), data_, PointerEventKind::TextInput);
  // Cleared so that later events do not carry old text.
  data_.text.clear();
}

void EventSystem::Wheel(const PointerInput& in) {
  data_.delta = in.position - data_.position;
  data_.position = in.position;
  data_.scrollDelta = in.scroll;
  // Scrolling goes to what lies under the pointer, not to the selected object.
  ExecuteEvents::ExecuteHierarchy(HitAt(in.position), data_, PointerEventKind::Scroll);
  data_.scrollDelta = {};
}

}  // namespace hatchway
