/*
 * Turns drags and wheel steps into movements of the content in the viewport's units. Drags, the
 * wheel and the glide in Update all go through MoveContent, which shifts the content, measures its
 * box and shifts it back within the bounds. A drag gathers its net movement in dragMoved_, which
 * Update or the drag's end turns into velocity for the glide. Links must be set before Awake,
 * which puts the mask on the view they give.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/scene_data.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_mask.h"

namespace hatchway {
namespace {

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

}  // namespace

// velocity and the drag state start at their defaults, so a copy made in mid-drag is at rest. A
// target outside the original's tree leaves no path, and the copy goes on sharing it.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Copyable<ScrollRect>(o),
      IBeginDragHandler(),
      IDragHandler(),
      IEndDragHandler(),
      IScrollHandler(),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity) {
  contentPath_.Record(o, o.content.get());
  viewportPath_.Record(o, o.viewport.get());
}

void ScrollRect::Awake() {
  // Both links are taken before View() is asked, or a copy would put the mask on the original's
  // viewport.
  content = contentPath_.Take(*this, content.get());
  viewport = viewportPath_.Take(*this, viewport.get());
  // What scrolls out of the view is not drawn, nor hit, anywhere else on the screen.
  if (RectTransform* view = View(); view && !view->gameObject()->GetComponent<RectMask>())
    view->gameObject()->AddComponent<RectMask>();
}

RectTransform* ScrollRect::View() const {
  if (auto* v = viewport.get()) return v;
  return transform()->isRect() ? static_cast<RectTransform*>(transform()) : nullptr;
}

Vector2 ScrollRect::ViewDelta(Vector2 screenDelta) const {
  const RectTransform* view = View();
  if (!view) return {};
  // Subtracting the mapped origin drops the view's position and leaves its scale and rotation: at
  // scale 2, 10 screen pixels give 5.
  const Vector2 d = Flat(view->InverseTransformPoint({screenDelta.x, screenDelta.y, 0}) -
                         view->InverseTransformPoint({0, 0, 0}));
  return {horizontal ? d.x : 0, vertical ? d.y : 0};
}

// Needs content and a view, which MoveContent has checked. The node is moved in the world only to
// measure the step in its parent's space; localPosition is then put back, so that the step does
// not count twice.
void ScrollRect::Shift(Vector2 by) {
  RectTransform* c = content.get();
  const RectTransform* view = View();
  const Vector3 world = view->TransformPoint({by.x, by.y, 0}) - view->TransformPoint({0, 0, 0});
  const Vector3 before = c->localPosition;
  c->SetPosition(c->position() + world);
  // The move belongs to the anchored position, which places the node with its local position.
  c->anchoredPosition = c->anchoredPosition + Flat(c->localPosition - before);
  c->localPosition = before;
}

void ScrollRect::ContentBox(Vector2& lo, Vector2& hi) const {
  const RectTransform* view = View();
  lo = {INFINITY, INFINITY};
  hi = {-INFINITY, -INFINITY};
  for (const Vector3& corner : content->GetWorldCorners()) {
    const Vector2 p = Flat(view->InverseTransformPoint(corner));
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  const RectTransform* view = View();
  if (!content || !view) return {};
  Vector2 lo, hi;
  ContentBox(lo, hi);
  const Rect r = view->rect();
  const auto along = [](float vlo, float vsize, float clo, float chi) {
    // Viewport 0 to 100 over content -50 to 250: room is 200, and (0 + 50) / 200 gives 0.25.
    const float room = chi - clo - vsize;
    return room > 0 ? std::clamp((vlo - clo) / room, 0.0f, 1.0f) : 0.0f;
  };
  return {along(r.x, r.width, lo.x, hi.x), along(r.y, r.height, lo.y, hi.y)};
}

Vector2 ScrollRect::MoveContent(Vector2 by) {
  RectTransform* c = content.get();
  const RectTransform* view = View();
  if (!c || !view) return {};
  const Vector2 was = c->anchoredPosition;
  Shift(by);
  // The content's box in the viewport, against the viewport's own rectangle.
  Vector2 lo, hi;
  ContentBox(lo, hi);
  const Rect r = view->rect();
  // On each axis the nearest shift that makes the larger of the two boxes hold the smaller.
  const auto back = [](float vlo, float vhi, float clo, float chi) {
    // a lines up the high edges and b the low ones; any shift between them keeps the smaller box
    // inside the larger. Viewport 0 to 100, content 20 to 320: a is -220 and b is -20, so the
    // shift nearest to 0 is -20.
    const float a = vhi - chi, b = vlo - clo;
    return std::clamp(0.0f, std::min(a, b), std::max(a, b));
  };
  const Vector2 correction{horizontal ? back(r.x, r.x + r.width, lo.x, hi.x) : 0,
                           vertical ? back(r.y, r.y + r.height, lo.y, hi.y) : 0};
  if (correction != Vector2{}) Shift(correction);
  if (c->anchoredPosition != was) onValueChanged.Invoke(normalizedPosition());
  return correction;
}

void ScrollRect::TakeDragSpeed() {
  const float dt = Time::unscaledDeltaTime;
  // 12 units in 0.02 s give 600 per second. The sum is cleared each time, so a frame without
  // movement sets the speed to 0 and a pointer held still before its release starts no glide.
  velocity = inertia && dt > 0 ? dragMoved_ * (1 / dt) : Vector2{};
  dragMoved_ = {};
}

void ScrollRect::Update() {
  const float dt = Time::unscaledDeltaTime;
  if (dt <= 0) return;
  if (dragging_) {
    TakeDragSpeed();
    return;
  }
  if (velocity == Vector2{}) return;
  const Vector2 stopped = MoveContent(velocity * dt);
  // The power makes the slowing independent of the frame rate: at a rate of 0.25, two frames of
  // half a second each halve the speed, as one full second quarters it.
  velocity = velocity * std::pow(decelerationRate, dt);
  // The power alone would not reach 0, so an axis also stops below 1 unit per second.
  if (stopped.x != 0 || std::abs(velocity.x) < 1) velocity.x = 0;
  if (stopped.y != 0 || std::abs(velocity.y) < 1) velocity.y = 0;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !content) return;
  dragging_ = true;
  velocity = dragMoved_ = {};
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != InputButton::Left) return;
  const Vector2 by = ViewDelta(eventData.delta);
  // MoveContent returns the correction, so the sum holds the real movement: 30 asked and -10
  // corrected count as 20, and pushing against a bound builds up no speed.
  dragMoved_ = dragMoved_ + by + MoveContent(by);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  dragging_ = false;
  // Moved in the frame of the release: that is the speed it leaves with.
  if (dragMoved_ != Vector2{}) TakeDragSpeed();
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  // Away from the user (or to the right) moves the content down (or left): what lies above (or
  // to the right) comes into view.
  Vector2 steps{-eventData.scrollDelta.x, -eventData.scrollDelta.y};
  // In a view that is only vertical, a wheel movement of (1, 0) becomes steps of (0, -1), which is
  // -40 units at the default sensitivity.
  if (vertical && !horizontal && std::abs(steps.x) > std::abs(steps.y)) steps = {0, steps.x};
  if (horizontal && !vertical && std::abs(steps.y) > std::abs(steps.x)) steps = {steps.y, 0};
  const Vector2 by = steps * scrollSensitivity;
  MoveContent({horizontal ? by.x : 0, vertical ? by.y : 0});
}

void ScrollRect::LoadFields(const nlohmann::json& fields) {
  horizontal = fields.value("horizontal", horizontal);
  vertical = fields.value("vertical", vertical);
  inertia = fields.value("inertia", inertia);
  decelerationRate = fields.value("decelerationRate", decelerationRate);
  scrollSensitivity = fields.value("scrollSensitivity", scrollSensitivity);
}

void ScrollRect::LinkFields(const nlohmann::json& fields, const SceneLinks& links) {
  content = links.Get<RectTransform>(fields, "content", "RectTransform");
  viewport = links.Get<RectTransform>(fields, "viewport", "RectTransform");
}

}  // namespace hatchway
