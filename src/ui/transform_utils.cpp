/*
 * Setters and layout helpers for transforms. Local position, world position and scale work on any
 * node, while anchored position, size, ScaleTo and LayoutExpand need a user-interface node and go
 * through AsRect, which logs a warning and makes the call a no-op on others. The single-axis
 * setters read the current vector, replace one component and write the whole vector back.
 */
#include "ui/transform_utils.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/scene/rect_transform.h"

namespace hatchway {

namespace {
// The vectors are taken by value, so these return a changed copy and the caller has to store it.
Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
Vector2 WithX(Vector2 v, float x) { return {x, v.y}; }
Vector2 WithY(Vector2 v, float y) { return {v.x, y}; }

// The static cast is valid only because isRect was checked first. On null the callers return
// without changing anything; the helper's name and the object's name in the warning show which
// call went astray.
RectTransform* AsRect(Transform* target, const char* helper) {
  if (target->isRect()) return static_cast<RectTransform*>(target);
  Log::Warning(std::string("TransformUtils.") + helper + ": " + target->gameObject()->name +
               " is not a user-interface node");
  return nullptr;
}
// Replaces a vector of a user-interface node by edit(its value).
template <class Edit>
void EditRect(Transform* target, const char* helper, Vector2 RectTransform::*field, Edit edit) {
  // The member pointer picks the vector, so one function serves both anchoredPosition and
  // sizeDelta.
  if (auto* r = AsRect(target, helper)) r->*field = edit(r->*field);
}
}  // namespace

void TransformUtils::SetLocalPosition(Transform* target, Vector3 value) { target->localPosition = value; }
void TransformUtils::SetLocalPosition(Transform* target, float x, float y, float z) { target->localPosition = {x, y, z}; }
void TransformUtils::SetLocalPositionX(Transform* target, float x) { target->localPosition = WithX(target->localPosition, x); }
void TransformUtils::SetLocalPositionY(Transform* target, float y) { target->localPosition = WithY(target->localPosition, y); }
void TransformUtils::SetLocalPositionZ(Transform* target, float z) { target->localPosition = WithZ(target->localPosition, z); }

void TransformUtils::SetPosition(Transform* target, Vector3 value) { target->SetPosition(value); }
void TransformUtils::SetPosition(Transform* target, float x, float y, float z) { target->SetPosition({x, y, z}); }
// Reads and writes in world space: the other two world coordinates are kept, though under a
// rotated parent more than one local coordinate may change.
void TransformUtils::SetPositionX(Transform* target, float x) { target->SetPosition(WithX(target->position(), x)); }
void TransformUtils::SetPositionY(Transform* target, float y) { target->SetPosition(WithY(target->position(), y)); }
void TransformUtils::SetPositionZ(Transform* target, float z) { target->SetPosition(WithZ(target->position(), z)); }

void TransformUtils::SetLocalScale(Transform* target, Vector3 value) { target->localScale = value; }
void TransformUtils::SetLocalScale(Transform* target, float x, float y, float z) { target->localScale = {x, y, z}; }
void TransformUtils::SetLocalScaleX(Transform* target, float x) { target->localScale = WithX(target->localScale, x); }
void TransformUtils::SetLocalScaleY(Transform* target, float y) { target->localScale = WithY(target->localScale, y); }
void TransformUtils::SetLocalScaleZ(Transform* target, float z) { target->localScale = WithZ(target->localScale, z); }

void TransformUtils::SetAnchoredPosition(Transform* target, Vector2 value) {
  // The old value is ignored, but going through EditRect keeps the node check and its warning.
  EditRect(target, "SetAnchoredPosition", &RectTransform::anchoredPosition, [&](Vector2) { return value; });
}
void TransformUtils::SetAnchoredPosition(Transform* target, float x, float y) { SetAnchoredPosition(target, Vector2{x, y}); }
void TransformUtils::SetAnchoredPositionX(Transform* target, float x) {
  EditRect(target, "SetAnchoredPositionX", &RectTransform::anchoredPosition, [&](Vector2 v) { return WithX(v, x); });
}
void TransformUtils::SetAnchoredPositionY(Transform* target, float y) {
  EditRect(target, "SetAnchoredPositionY", &RectTransform::anchoredPosition, [&](Vector2 v) { return WithY(v, y); });
}

void TransformUtils::SetSizeDelta(Transform* target, Vector2 value) {
  EditRect(target, "SetSizeDelta", &RectTransform::sizeDelta, [&](Vector2) { return value; });
}
void TransformUtils::SetSizeDelta(Transform* target, float x, float y) { SetSizeDelta(target, Vector2{x, y}); }
void TransformUtils::SetSizeDeltaX(Transform* target, float x) {
  EditRect(target, "SetSizeDeltaX", &RectTransform::sizeDelta, [&](Vector2 v) { return WithX(v, x); });
}
void TransformUtils::SetSizeDeltaY(Transform* target, float y) {
  EditRect(target, "SetSizeDeltaY", &RectTransform::sizeDelta, [&](Vector2 v) { return WithY(v, y); });
}

// Returns the copy's transform. A null name leaves the copy with the name it was instantiated
// with.
Transform* TransformUtils::Clone(Transform* target, const char* name) {
  // Made under the target's parent with the target's local values, so it lands on the target and
  // its components wake where they will live (a scroll view finds its enclosing one).
  SceneObject* copy = SceneObject::Instantiate(*target->gameObject(), target->parent());
  if (name) copy->name = name;
  Transform* t = copy->transform();
  t->localScale = target->localScale;
  // Size and anchored position exist only on user-interface nodes, so both casts depend on this
  // test.
  if (target->isRect() && t->isRect()) {
    auto* from = static_cast<RectTransform*>(target);
    auto* to = static_cast<RectTransform*>(t);
    to->sizeDelta = from->sizeDelta;
    to->anchoredPosition = from->anchoredPosition;
  }
  // Places the copy directly after its source: a target at index 2 gets its copy at index 3.
  t->SetSiblingIndex(target->GetSiblingIndex() + 1);
  return t;
}

// Does nothing when the object's own flag already has the wanted value. That flag ignores the
// parents, so GetActive can return true for an object under an inactive one.
void TransformUtils::SetActive(Transform* target, bool value) {
  if (target->gameObject()->activeSelf() != value) target->gameObject()->SetActive(value);
}

bool TransformUtils::GetActive(Transform* target) { return target->gameObject()->activeSelf(); }

// Switches off and on without looking at the current state, so an object that was inactive ends up
// active.
void TransformUtils::Reactive(Transform* target) {
  target->gameObject()->SetActive(false);
  target->gameObject()->SetActive(true);
}

// A node without a parent is left alone. childCount is one past the last index, as the target is
// itself among the children.
void TransformUtils::SetMaxSiblingIndex(Transform* target) {
  if (auto* parent = target->parent()) target->SetSiblingIndex(parent->childCount());
}

// Scales uniformly by the larger ratio, so the node covers the wanted area and may overshoot on
// one axis. With sizeDelta 100 by 50 and 200 by 200 wanted, the ratios are 2 and 4; the scale
// becomes 4 and the node 400 by 200.
void TransformUtils::ScaleTo(Transform* target, float width, float height) {
  auto* r = AsRect(target, "ScaleTo");
  if (!r) return;
  // An axis of size zero gives no ratio (it would make the scale infinite); without any, nothing changes.
  float s = 0;
  bool any = false;
  for (auto [want, have] : {std::pair{width, r->sizeDelta.x}, std::pair{height, r->sizeDelta.y}}) {
    if (have == 0) continue;
    // The first usable ratio is taken as it is; comparing it with the initial 0 would lose a
    // negative one.
    s = any ? std::max(s, want / have) : want / have;
    any = true;
  }
  // The result replaces the old scale instead of multiplying it, so repeating the call gives the
  // same scale. z is set to 1.
  if (any) r->localScale = {s, s, 1};
}

// Makes the node fill its parent: anchors at the parent's opposite corners with zero offsets put
// its edges on the parent's edges. The scale is reset as well, since any other value would draw
// the stretched node larger or smaller than the parent.
void TransformUtils::LayoutExpand(Transform* target) {
  auto* r = AsRect(target, "LayoutExpand");
  if (!r) return;
  r->localScale = Vector3::one();
  r->anchorMax = Vector2::one();
  r->anchorMin = {0, 0};
  r->SetOffsetMin({0, 0});
  r->SetOffsetMax({0, 0});
}

}  // namespace hatchway
