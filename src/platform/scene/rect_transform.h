#pragma once
// A user-interface node: a rectangle placed by anchors in its parent's rectangle. Its pivot sits
// at the anchored position: anchoredPosition from the anchors' reference point in the parent's
// rectangle; localPosition moves it further.
#include <array>

#include "platform/scene/transform.h"

namespace hatchway {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 size() const { return {width, height}; }
};

class RectTransform : public Transform {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot); }
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // In local space, from the parent's rectangle (a root node's rectangle is its size delta).
  Rect rect() const;
  // The same, and where the anchors put the pivot, for a parent rectangle already known (a walk
  // down the tree need not climb back up for each node).
  Rect RectIn(const Rect& parentRect) const;
  Vector3 PlacementIn(const Rect& parentRect) const;
  // The rectangle's corners in world space: lower left, upper left, upper right, lower right.
  std::array<Vector3, 4> GetWorldCorners() const;

  bool isRect() const override { return true; }
  Vector3 placement() const override;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<RectTransform>(*this); }
};

}  // namespace hatchway
