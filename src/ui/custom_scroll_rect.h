#pragma once
// A scroll view for nesting inside one that scrolls the other way (a sideways strip in an upright
// page): a drag that starts mostly along the other axis goes, for its whole length, to the nearest
// enclosing CustomScrollRect, so the page still scrolls when the finger starts on the strip. Only
// the routing of drag and wheel events differs from ScrollRect.
#include "platform/scene/ref.h"
#include "platform/ui/scroll_rect.h"

namespace hatchway {

class CustomScrollRect : public Copyable<CustomScrollRect, ScrollRect> {
 public:
  enum class Direction { Horizontal = 0, Vertical = 1 };

  CustomScrollRect() = default;
  // A copy finds its own enclosing view when it wakes, and starts with no drag behind it.
  CustomScrollRect(const CustomScrollRect& o) : Copyable<CustomScrollRect, ScrollRect>(o) {}

  // Fixed when it wakes; reads as none once that view is destroyed, and this one then scrolls
  // by itself.
  Ref<CustomScrollRect> m_Parent;
  Direction m_Direction = Direction::Horizontal;
  Direction m_BeginDragDirection = Direction::Horizontal;  // of the current or last drag

  void Awake() override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

 private:
  // The event goes to the enclosing view's object, not to this view; whether it went.
  bool HandOn(PointerEventData& eventData, PointerEventKind kind);
};

}  // namespace hatchway
