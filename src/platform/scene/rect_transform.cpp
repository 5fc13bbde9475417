/*
 * Works out a node's rectangle and pivot position from its anchors and its parent's rectangle.
 * rect and placement look the parent up, climbing the chain of rect nodes, then hand over to
 * RectIn and PlacementIn.
 */
#include "platform/scene/rect_transform.h"

namespace hatchway {

// Keeps offsetMax still: with size 100, pivot 0.5 and position 0, moving the minimum from -50 to
// -30 gives size 80 and position 10, so the maximum stays at 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  sizeDelta = sizeDelta - offset;
  anchoredPosition = anchoredPosition + Vector2::Scale(offset, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta = sizeDelta + offset;
  anchoredPosition = anchoredPosition + Vector2::Scale(offset, pivot);
}

namespace {

// An empty rectangle makes the anchors add nothing, leaving the size delta.
Rect ParentRect(const Transform* parent) {
  return parent && parent->isRect() ? static_cast<const RectTransform*>(parent)->rect() : Rect{};
}

}  // namespace

Rect RectTransform::RectIn(const Rect& parentRect) const {
  // Anchors 0 to 1 in a parent 800 wide with a size delta of -20 give 780.
  const Vector2 size = Vector2::Scale(parentRect.size(), anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::PlacementIn(const Rect& parentRect) const {
  // Between the anchors as far as the pivot is across this rectangle.
  const Vector2 reference = Vector2{parentRect.x, parentRect.y} +
                            Vector2::Scale(parentRect.size(), anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot));
  return {reference.x + anchoredPosition.x, reference.y + anchoredPosition.y, 0};
}

Rect RectTransform::rect() const { return RectIn(ParentRect(parent())); }

Vector3 RectTransform::placement() const { return PlacementIn(ParentRect(parent())); }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const float left = r.x, bottom = r.y, right = r.x + r.width, top = r.y + r.height;
  return {TransformPoint({left, bottom, 0}), TransformPoint({left, top, 0}), TransformPoint({right, top, 0}),
          TransformPoint({right, bottom, 0})};
}

}  // namespace hatchway
