/*
 * Routes drag and wheel events between nested scroll views. Awake fixes the enclosing view and
 * this view's own axis, OnBeginDrag records the axis of the drag, and the handlers then ask HandOn
 * whether the event belongs to the parent or to the base class.
 */
#include "ui/custom_scroll_rect.h"

#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/ui/execute_events.h"

namespace hatchway {

void CustomScrollRect::Awake() {
  ScrollRect::Awake();
  m_Parent = nullptr;
  // Starts at the parent, so the view cannot find itself, and stops at the nearest match.
  for (Transform* t = transform()->parent(); t && !m_Parent; t = t->parent()) {
    m_Parent = t->gameObject()->GetComponent<CustomScrollRect>();
  }
  // A view that scrolls both ways counts as horizontal.
  m_Direction = horizontal ? Direction::Horizontal : Direction::Vertical;
}

bool CustomScrollRect::HandOn(PointerEventData& eventData, PointerEventKind kind) {
  CustomScrollRect* parent = m_Parent.get();
  if (!parent || m_BeginDragDirection == m_Direction) return false;
  ExecuteEvents::Execute(parent->gameObject(), eventData, kind);
  return true;
}

void CustomScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!m_Parent) {
    ScrollRect::OnBeginDrag(eventData);
    return;
  }
  // Only the size of the movement counts: (-8, 3) is horizontal, while a tie such as (5, 5) is
  // vertical.
  m_BeginDragDirection =
      std::abs(eventData.delta.x) > std::abs(eventData.delta.y) ? Direction::Horizontal : Direction::Vertical;
  if (!HandOn(eventData, PointerEventKind::BeginDrag)) ScrollRect::OnBeginDrag(eventData);
}

void CustomScrollRect::OnDrag(PointerEventData& eventData) {
  if (!HandOn(eventData, PointerEventKind::Drag)) ScrollRect::OnDrag(eventData);
}

void CustomScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (!HandOn(eventData, PointerEventKind::EndDrag)) ScrollRect::OnEndDrag(eventData);
}

void CustomScrollRect::OnScroll(PointerEventData& eventData) {
  if (!HandOn(eventData, PointerEventKind::Scroll)) ScrollRect::OnScroll(eventData);
}

}  // namespace hatchway
