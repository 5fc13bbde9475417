#pragma once
// A scroll view: its content moves inside the viewport on the enabled axes, by drags and by the
// wheel, and never leaves a gap it could cover (clamped: content larger than the viewport covers
// it, smaller content stays inside it). A drag moves the content with the pointer; when it ends,
// the content glides on at the speed of the drag's last frame, slowing to decelerationRate of its
// speed per second and stopping at the bounds. The wheel moves it scrollSensitivity pixels per
// step; a view that scrolls one way only takes either wheel axis as that one.
//
// The drag and wheel handlers are virtual, so a derived view can route them.
#include <cstddef>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"

namespace hatchway {

class ScrollRect : public Copyable<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ScrollRect() = default;
  // A copy made with its tree scrolls the copied content, not the original's.
  ScrollRect(const ScrollRect& o);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second of gliding
  float scrollSensitivity = 40;     // pixels per wheel step
  Vector2 velocity;                 // of the content, pixels of the viewport per second

  bool dragging() const { return dragging_; }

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
  // A screen movement in the viewport's units, on the enabled axes only.
  Vector2 ViewDelta(Vector2 screenDelta) const;
  // Moves the content by a viewport movement, then back inside the bounds; the part of the
  // movement the bounds took back.
  Vector2 MoveContent(Vector2 by);
  void Shift(Vector2 by);
  // The speed of the drag movement since the last frame.
  void TakeDragSpeed();

  // Where content and viewport sit below this object, as child indices, for a copy to find its own.
  std::vector<std::size_t> contentPath_, viewportPath_;
  bool dragging_ = false;
  Vector2 dragMoved_;  // since the last Update
};

}  // namespace hatchway
