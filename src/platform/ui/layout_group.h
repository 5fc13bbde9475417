#pragma once
// Layout groups place the active user-interface children of their object, in sibling order, once
// a frame after the updates and before pointer events and drawing (layout_pass.h), and when they
// wake. A laid-out child is anchored at the group's upper left corner; its size delta, anchored
// position and local x and y are the group's to set: what code sets there is replaced in the next
// layout.
//
// HorizontalLayoutGroup and VerticalLayoutGroup put the children one after another along their
// axis, spacing apart, inside the padding; childAlignment places the row (column) as a block in
// the padded rectangle and each child across it. A child keeps its own size unless
// childControlWidth (childControlHeight) is set: then along the axis the children share the room
// equally, and across it each fills it. GridLayoutGroup gives every child cellSize and fills rows
// from the upper left, left to right; the number of columns is as many as fit (Flexible), or
// fixed by constraintCount (FixedColumnCount), or made from a fixed number of rows
// (FixedRowCount); childAlignment places the whole grid.
//
// A ContentSizeFitter on the group's object sizes it to what its children need (its preferred
// size) before it lays them out: the padding, the children at the sizes they have and the
// spacing between them (for a grid, its columns and rows of cells).
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace hatchway {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Awake() override;
  void LoadFields(const nlohmann::json& fields) override;
  // Sizes the group as its ContentSizeFitter asks, if it has one, and places the children now.
  void Layout();

 protected:
  virtual void SetLayout(RectTransform& self) = 0;
  // The size its children need, padding included.
  virtual Vector2 PreferredSize(RectTransform& self) = 0;

  // The children the group places, with the size each has now.
  template <class Visit>
  static void ForEachChild(RectTransform& self, Visit visit);
  // Puts child at (left, top), measured down from the group's upper left corner, with size.
  static void Place(RectTransform& child, Vector2 at, Vector2 size);
};

// The horizontal and the vertical group: one rule along either axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void SetLayout(RectTransform& self) override;
  Vector2 PreferredSize(RectTransform& self) override;
  virtual int axis() const = 0;  // 0 along x, 1 along y
};

class HorizontalLayoutGroup : public Copyable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 protected:
  int axis() const override { return 0; }
};

class VerticalLayoutGroup : public Copyable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 protected:
  int axis() const override { return 1; }
};

class GridLayoutGroup : public Copyable<GridLayoutGroup, LayoutGroup> {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  // Their names in scene data and script code, in order.
  static constexpr std::array<std::string_view, 3> kConstraintNames = {"Flexible", "FixedColumnCount", "FixedRowCount"};
  // std::runtime_error listing the names for another.
  static Constraint ConstraintNamed(std::string_view name);

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // columns or rows, at least 1

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void SetLayout(RectTransform& self) override;
  Vector2 PreferredSize(RectTransform& self) override;

 private:
  // Columns and rows for count cells in a group of that rectangle.
  std::pair<int, int> Grid(const Rect& r, int count) const;
};

// Sizes the layout group on its object to its preferred size on the axes that fit.
class ContentSizeFitter : public Copyable<ContentSizeFitter> {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  static constexpr std::array<std::string_view, 2> kFitModeNames = {"Unconstrained", "PreferredSize"};
  // std::runtime_error listing the names for another.
  static FitMode FitModeNamed(std::string_view name);

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace hatchway
