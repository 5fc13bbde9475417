#pragma once
// A scroll view: its content moves inside the viewport on the enabled axes, by drags and by the
// wheel, and never leaves a gap it could cover (clamped: content larger than the viewport covers
// it, smaller content stays inside it). A drag moves the content with the pointer; when it ends,
// the content glides on at the speed of the drag's last frame, slowing to decelerationRate of its
// speed per second and stopping at the bounds. The wheel moves it scrollSensitivity pixels per
// step; a view that scrolls one way only takes either wheel axis as that one. Whenever the
// content moves, onValueChanged gets the new normalizedPosition. When it wakes it puts a RectMask
// on its viewport unless there is one, so that the content is clipped to the view.
//
// The drag and wheel handlers are virtual, so a derived view can route them.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/node_path.h"

namespace hatchway {

class ScrollRect : public Copyable<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ScrollRect() = default;
  // A copy made with its tree scrolls the copied content, not the original's; it keeps the
  // settings but not the listeners added by code.
  ScrollRect(const ScrollRect& o);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second of gliding
  float scrollSensitivity = 40;     // pixels per wheel step
  Vector2 velocity;                 // of the content, pixels of the viewport per second
  EventOf<Vector2> onValueChanged;

  bool dragging() const { return dragging_; }
  // Where the content stands on each axis, 0 to 1: 0 with its left (bottom) edge at the
  // viewport's, 1 with its right (top) edge at the viewport's; 0 on an axis where it does not
  // overflow the viewport.
  Vector2 normalizedPosition() const;

  void Awake() override;
  void Update() override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void LoadFields(const nlohmann::json& fields) override;
  void LinkFields(const nlohmann::json& fields, const SceneLinks& links) override;

 private:
  RectTransform* View() const;
  // The content's box in the viewport's coordinates.
  void ContentBox(Vector2& lo, Vector2& hi) const;
  // A screen movement in the viewport's units, on the enabled axes only.
  Vector2 ViewDelta(Vector2 screenDelta) const;
  // Moves the content by a viewport movement, then back inside the bounds; the part of the
  // movement the bounds took back.
  Vector2 MoveContent(Vector2 by);
  void Shift(Vector2 by);
  // The speed of the drag movement since the last frame.
  void TakeDragSpeed();

  NodePath<RectTransform> contentPath_, viewportPath_;
  bool dragging_ = false;
  Vector2 dragMoved_;  // since the last Update
};

}  // namespace hatchway
