/*
 * Computes a rectangle from anchors, size and pivot, in local space with the pivot at the origin.
 */
#include "platform/engine/rect_transform.h"

namespace hatchway {

void RectTransform::SetOffsetMin(Vector2 value) {
  // The maximum edge stays put: with pivot 0.5, raising the minimum by 10 takes 10 off the size
  // and moves the position by 5.
  const Vector2 offset = value - offsetMin();
  sizeDelta = sizeDelta - offset;
  anchoredPosition = anchoredPosition + Vector2::Scale(offset, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta = sizeDelta + offset;
  anchoredPosition = anchoredPosition + Vector2::Scale(offset, pivot);
}

Rect RectTransform::rect() const {
  Vector2 parentSize;
  // Without a rect parent the parent size counts as zero, so sizeDelta alone gives the size.
  if (auto* p = parent(); p && p->isRect()) parentSize = static_cast<const RectTransform*>(p)->rect().size();
  const Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const float left = r.x, bottom = r.y, right = r.x + r.width, top = r.y + r.height;
  return {TransformPoint({left, bottom, 0}), TransformPoint({left, top, 0}), TransformPoint({right, top, 0}),
          TransformPoint({right, bottom, 0})};
}

}  // namespace hatchway
