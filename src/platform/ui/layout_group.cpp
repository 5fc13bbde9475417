/*
 * Computes sizes and positions for the children of a layout group. Layout is the entry point: it
 * first lets an enabled ContentSizeFitter resize the group from PreferredSize, then calls the
 * subclass's SetLayout, which measures the resulting rectangle and hands each child to Place. Both
 * steps visit children through ForEachChild, so they agree on which ones count. Positions are
 * worked out from the upper left corner with y down, and Place alone turns them into the y-up
 * anchored form.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_fields.h"
#include "platform/engine/scene_object.h"

namespace hatchway {

namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// How far along the free room the alignment puts things: 0, 0.5 or 1, x to the right, y down.
Vector2 AlignmentOf(TextAnchor a) {
  // Relies on TextAnchor being numbered row by row from the upper left, three to a row. Value 5
  // gives 5 % 3 = 2 and 5 / 3 = 1, so {1, 0.5}: right edge, middle height.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

template <class V>
V Field(const nlohmann::json& fields, const char* key, V fallback) {
  return fields.contains(key) ? fields[key].get<V>() : fallback;
}

Vector2 VectorField(const nlohmann::json& fields, const char* key, Vector2 fallback) {
  if (!fields.contains(key)) return fallback;
  return {fields[key][0].get<float>(), fields[key][1].get<float>()};
}

}  // namespace

void LayoutGroup::Awake() {
  Engine::Current().layout.Add(this);
  // A loaded tree is whole when it wakes: laid out before its first frame is drawn.
  Layout();
}

void LayoutGroup::Layout() {
  // The static_cast below is valid only for a rectangle node.
  if (!transform()->isRect()) return;
  auto& self = *static_cast<RectTransform*>(transform());
  if (const auto* fitter = gameObject()->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled) {
    // Measured before either axis changes, so a flexible grid counts its columns from the width
    // the group has now.
    const Vector2 want = PreferredSize(self);
    // The size is what the anchors span plus the size delta.
    const Vector2 span = self.rect().size() - self.sizeDelta;
    // A group 300 wide with a size delta of 100 has anchors spanning 200; to become 260 wide it
    // needs a delta of 60.
    if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize) self.sizeDelta.x = want.x - span.x;
    if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize) self.sizeDelta.y = want.y - span.y;
  }
  // Must follow the fitting, since SetLayout reads the rectangle the new size delta produces.
  SetLayout(self);
}

void LayoutGroup::LoadFields(const nlohmann::json& fields) {
  if (fields.contains("padding")) {
    const auto& p = fields["padding"];
    // The order in the data is left, right, top, bottom.
    padding = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
  }
  if (fields.contains("childAlignment"))
    childAlignment = TextAnchorNamed(fields["childAlignment"].get<std::string>());
}

template <class Visit>
void LayoutGroup::ForEachChild(RectTransform& self, Visit visit) {
  for (Transform* t : self.children()) {
    // Skipped children take no slot and leave no gap; their own fields stay untouched.
    if (!t->isRect() || !t->gameObject()->activeSelf() || t->gameObject()->destroyed()) continue;
    auto* child = static_cast<RectTransform*>(t);
    // The size is read before the visit, so a visitor may resize the child it is given.
    visit(*child, child->rect().size());
  }
}

void LayoutGroup::Place(RectTransform& child, Vector2 at, Vector2 size) {
  // Both anchors on the parent's upper left corner span nothing, which makes the size delta below
  // the child's whole size.
  child.anchorMin = child.anchorMax = {0, 1};
  // The anchored position places the child; a local offset on top would move it off its place.
  child.localPosition = {0, 0, child.localPosition.z};
  child.sizeDelta = size;
  // The anchored position is that of the pivot, with y up. A 100 by 40 child at (10, 20) with its
  // pivot in the centre gets (10 + 50, -(20 + 20)) = (60, -40).
  child.anchoredPosition = {at.x + child.pivot.x * size.x, -(at.y + (1 - child.pivot.y) * size.y)};
}

void HorizontalOrVerticalLayoutGroup::LoadFields(const nlohmann::json& fields) {
  LayoutGroup::LoadFields(fields);
  spacing = Field(fields, "spacing", spacing);
  childControlWidth = Field(fields, "childControlWidth", childControlWidth);
  childControlHeight = Field(fields, "childControlHeight", childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) {
  const int along = axis(), across = 1 - along;
  const Rect r = self.rect();
  const Vector2 start{padding.left, padding.top};
  const Vector2 room{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
  // Indexed by axis, like Get and Set, so one body serves rows and columns.
  const bool control[2] = {childControlWidth, childControlHeight};
  int count = 0;
  ForEachChild(self, [&](RectTransform&, Vector2) { ++count; });
  // The share below divides by count.
  if (count == 0) return;
  // A room of 320 with three children and a spacing of 10 gives each (320 - 20) / 3 = 100.
  const float share = (Get(room, along) - spacing * static_cast<float>(count - 1)) / static_cast<float>(count);
  auto sized = [&](Vector2 own) {
    // Gaps wider than the room would make the share negative; the children then shrink to nothing.
    if (control[along]) Set(own, along, std::max(0.0f, share));
    if (control[across]) Set(own, across, Get(room, across));
    return own;
  };
  float total = spacing * static_cast<float>(count - 1);
  // Sums the sizes the placing pass will use; nothing is moved yet, so both passes see the same
  // child sizes.
  ForEachChild(self, [&](RectTransform&, Vector2 own) { total += Get(sized(own), along); });
  const Vector2 align = AlignmentOf(childAlignment);
  // The alignment splits the room left over: 320 of room and a total of 210 leave 110, so a
  // centred row starts 55 in. When the children need more than the room the rest is negative, and
  // a centred row sticks out equally at both ends.
  float cursor = Get(start, along) + (Get(room, along) - total) * Get(align, along);
  ForEachChild(self, [&](RectTransform& child, Vector2 own) {
    const Vector2 size = sized(own);
    Vector2 at;
    Set(at, along, cursor);
    Set(at, across, Get(start, across) + (Get(room, across) - Get(size, across)) * Get(align, across));
    Place(child, at, size);
    cursor += Get(size, along) + spacing;
  });
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self) {
  const int along = axis(), across = 1 - along;
  int count = 0;
  Vector2 need;
  ForEachChild(self, [&](RectTransform&, Vector2 own) {
    // Lengths add up along the axis, while across it the largest child decides. In a row, 100 by
    // 40 and 60 by 50 with a spacing of 10 need 170 by 50 before padding.
    Set(need, along, Get(need, along) + Get(own, along));
    Set(need, across, std::max(Get(need, across), Get(own, across)));
    ++count;
  });
  // The max keeps an empty group from losing one spacing.
  Set(need, along, Get(need, along) + spacing * static_cast<float>(std::max(0, count - 1)));
  return need + Vector2{padding.left + padding.right, padding.top + padding.bottom};
}

void GridLayoutGroup::LoadFields(const nlohmann::json& fields) {
  LayoutGroup::LoadFields(fields);
  cellSize = VectorField(fields, "cellSize", cellSize);
  spacing = VectorField(fields, "spacing", spacing);
  constraintCount = Field(fields, "constraintCount", constraintCount);
  if (fields.contains("constraint")) constraint = ConstraintNamed(fields["constraint"].get<std::string>());
}

GridLayoutGroup::Constraint GridLayoutGroup::ConstraintNamed(std::string_view name) {
  // The index becomes the enumerator directly, so kConstraintNames must keep the order of the
  // enum.
  return static_cast<Constraint>(ChoiceIndex(kConstraintNames, name, "constraint"));
}

// Needs a count of at least 1: the clamp's upper bound and the final division depend on it, and
// both callers handle an empty group themselves.
std::pair<int, int> GridLayoutGroup::Grid(const Rect& r, int count) const {
  const int fixed = std::max(1, constraintCount);
  const float step = cellSize.x + spacing.x;
  int columns = fixed;
  // Rounds up: 7 cells in 3 rows need 2 + 1 = 3 columns.
  if (constraint == Constraint::FixedRowCount) columns = count / fixed + (count % fixed != 0);
  if (constraint == Constraint::Flexible) {
    // Clamped before it becomes an int: scene data may hold any sizes.
    const float room = r.width - padding.left - padding.right;
    // The last column needs no gap after it, so one spacing is added to the room: 320 with cells
    // of 100 and gaps of 10 gives 330 / 110 = 3 columns. When a step takes no width, all cells fit
    // in one row.
    const double fit = step > 0 ? std::floor((static_cast<double>(room) + spacing.x) / step) : count;
    // NaN is replaced first, because clamp would let it through and converting it to int is
    // undefined.
    columns = static_cast<int>(std::clamp(std::isnan(fit) ? 1.0 : fit, 1.0, static_cast<double>(count)));
  }
  // With fewer cells than columns, only the occupied columns count, so alignment works on what is
  // really there.
  columns = std::min(columns, count);
  return {columns, (count + columns - 1) / columns};
}

Vector2 GridLayoutGroup::PreferredSize(RectTransform& self) {
  int count = 0;
  ForEachChild(self, [&](RectTransform&, Vector2) { ++count; });
  const auto [columns, rows] = count ? Grid(self.rect(), count) : std::pair{0, 0};
  // There is one gap fewer than cells, and no cells need no length at all rather than minus one
  // gap.
  const auto along = [](int n, float cell, float gap) { return n ? static_cast<float>(n) * (cell + gap) - gap : 0; };
  return {padding.left + padding.right + along(columns, cellSize.x, spacing.x),
          padding.top + padding.bottom + along(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
  const Rect r = self.rect();
  const Vector2 room{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
  int count = 0;
  ForEachChild(self, [&](RectTransform&, Vector2) { ++count; });
  if (count == 0) return;
  const Vector2 step = cellSize + spacing;
  const auto [columns, rows] = Grid(r, count);
  const int perRow = columns;  // a lambda cannot take a structured binding
  // The gap after the last column and row is taken off, or the block would align off centre.
  const Vector2 block{static_cast<float>(columns) * step.x - spacing.x, static_cast<float>(rows) * step.y - spacing.y};
  const Vector2 align = AlignmentOf(childAlignment);
  // Three columns of 100 with gaps of 10 make a block 320 wide; centred in a room of 400 it starts
  // 40 past the left padding.
  const Vector2 origin{padding.left + (room.x - block.x) * align.x, padding.top + (room.y - block.y) * align.y};
  int i = 0;
  ForEachChild(self, [&](RectTransform& child, Vector2) {
    // With three per row, child 4 (counted from 0) lands in column 1 of row 1, one step right and
    // one down from the origin.
    const Vector2 cell{static_cast<float>(i % perRow), static_cast<float>(i / perRow)};
    Place(child, origin + Vector2::Scale(cell, step), cellSize);
    ++i;
  });
}

ContentSizeFitter::FitMode ContentSizeFitter::FitModeNamed(std::string_view name) {
  // As with the constraint, kFitModeNames must list the names in enum order.
  return static_cast<FitMode>(ChoiceIndex(kFitModeNames, name, "fit mode"));
}

void ContentSizeFitter::LoadFields(const nlohmann::json& fields) {
  // Each axis is read on its own; one without a key keeps its mode.
  if (fields.contains("horizontalFit")) horizontalFit = FitModeNamed(fields["horizontalFit"].get<std::string>());
  if (fields.contains("verticalFit")) verticalFit = FitModeNamed(fields["verticalFit"].get<std::string>());
}

}  // namespace hatchway
