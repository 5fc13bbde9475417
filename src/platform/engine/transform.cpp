/*
 * Holds the tree of transforms and converts between local and world space. World values are not
 * stored but worked out through parent_ on each call, so a change to a parent shows at once in its
 * descendants. A link has two sides, parent_ and the parent's children_, and SetParent changes
 * them together after checking for cycles and depth. Conversions add placement() to localPosition,
 * and the inverse ones take it off again.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <string>

#include "platform/engine/scene_object.h"

namespace hatchway {

namespace {
// A scale of 0 flattens an axis and cannot be undone; 0 keeps infinities and NaN out of the
// results.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

// The parent and children are left out, since those links belong to the original; Instantiate
// joins the copy to its own tree.
Transform::Transform(const Transform& o)
    : Component(o), localPosition(o.localPosition), localRotation(o.localRotation), localScale(o.localScale) {}

// Each level applies its own scale, then its rotation, then its offset: going through the world
// rotation and lossy scale instead is wrong once a rotated level sits in a non-uniformly scaled one.
Vector3 Transform::TransformPoint(Vector3 p) const {
  // Without rotation or placement, scale 2 and offset 1 take x = 3 to 3 * 2 + 1 = 7.
  const Vector3 inParent = localRotation * Vector3::Scale(localScale, p) + localPosition + placement();
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order, outermost parent first: x = 7 gives 7 - 1 = 6, then 6
  // / 2 = 3.
  const Vector3 v = localRotation.Inverse() * (inParent - localPosition - placement());
  return {SafeDiv(v.x, localScale.x), SafeDiv(v.y, localScale.y), SafeDiv(v.z, localScale.z)};
}

Vector3 Transform::position() const {
  const Vector3 inParent = localPosition + placement();
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

void Transform::SetPosition(Vector3 world) {
  localPosition = (parent_ ? parent_->InverseTransformPoint(world) : world) - placement();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

Vector3 Transform::lossyScale() const {
  // A product per axis that leaves rotation out, so it is inexact under a rotated, unevenly scaled
  // parent.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::height() const {
  int most = 0;
  // An explicit stack instead of recursion. A transform without children has height 1, a parent
  // with one such child 2.
  std::vector<std::pair<const Transform*, int>> todo{{this, 1}};
  while (!todo.empty()) {
    const auto [t, level] = todo.back();
    todo.pop_back();
    most = std::max(most, level);
    for (const Transform* c : t->children_) todo.emplace_back(c, level + 1);
  }
  return most;
}

void Transform::CheckRoomBelow(int levels, std::string_view what) const {
  int depth = 0;
  // Counts this transform too, so a root is 1 deep. Reaching the limit exactly is still allowed.
  for (const Transform* t = this; t; t = t->parent_) ++depth;
  if (depth + levels <= kMaxHierarchyDepth) return;
  const SceneObject* obj = gameObject();
  throw HierarchyTooDeep(std::string(what) + ": " + std::to_string(levels) + " levels under " +
                         (obj ? obj->name : std::string("an object")) + " (" + std::to_string(depth) +
                         " levels deep) would nest deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // IsChildOf also holds for the transform itself, so this refuses both a cycle and a transform as
  // its own parent.
  if (parent == parent_ || (parent && parent->IsChildOf(this))) return;
  // Throws before any link changes, so a refused move leaves the tree as it was.
  if (parent) parent->CheckRoomBelow(height(), "SetParent");
  // Taken before the links change, because they depend on the old parent.
  const Vector3 world = position();
  const Quaternion rot = rotation();
  const Vector3 scale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (SceneObject* obj = gameObject()) obj->RefreshHierarchyActive();
  if (worldPositionStays) {
    SetPosition(world);
    localRotation = parent_ ? parent_->rotation().Inverse() * rot : rot;
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // Divides the old world scale by the new parent's: 6 under a parent of 2 becomes 3, and under
    // a parent of 0 it becomes 0.
    localScale = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  // The index applies to the list without this one: moving A to 1 in A, B, C gives B, A, C.
  // Indexes out of range end up first or last.
  std::erase(list, this);
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// The sum is never below the number of siblings, so the clamp puts this one last.
void Transform::SetAsLastSibling() { SetSiblingIndex(childCount() + (parent_ ? parent_->childCount() : 0)); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // Takes the first child of that name and does not go back: if two are named "A" and only the
    // second holds "B", "A/B" finds nothing. Inactive children count too, and an empty path gives
    // this transform.
    for (auto* c : node->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(node);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace hatchway
