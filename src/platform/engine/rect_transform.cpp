#include "platform/engine/rect_transform.h"

namespace hatchway {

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

Rect RectTransform::rect() const {
  Vector2 parentSize;
  if (auto* p = parent(); p && p->isRect()) parentSize = static_cast<const RectTransform*>(p)->rect().size();
  const Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace hatchway
