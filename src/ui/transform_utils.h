#pragma once
// One-call helpers on transform nodes for building and laying out screens. Every helper takes
// a live node (not null). Those meant for user-interface nodes (anchored position, size delta,
// ScaleTo, LayoutExpand) leave any other node as it is and log a warning.
#include "platform/scene/math.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/graphic.h"

namespace hatchway {

class TransformUtils {
 public:
  static void SetLocalPosition(Transform* target, Vector3 value);
  static void SetLocalPosition(Transform* target, float x, float y, float z);
  static void SetLocalPositionX(Transform* target, float x);
  static void SetLocalPositionY(Transform* target, float y);
  static void SetLocalPositionZ(Transform* target, float z);

  static void SetPosition(Transform* target, Vector3 value);  // world
  static void SetPosition(Transform* target, float x, float y, float z);
  static void SetPositionX(Transform* target, float x);
  static void SetPositionY(Transform* target, float y);
  static void SetPositionZ(Transform* target, float z);

  static void SetLocalScale(Transform* target, Vector3 value);
  static void SetLocalScale(Transform* target, float x, float y, float z);
  static void SetLocalScaleX(Transform* target, float x);
  static void SetLocalScaleY(Transform* target, float y);
  static void SetLocalScaleZ(Transform* target, float z);

  static void SetAnchoredPosition(Transform* target, Vector2 value);
  static void SetAnchoredPosition(Transform* target, float x, float y);
  static void SetAnchoredPositionX(Transform* target, float x);
  static void SetAnchoredPositionY(Transform* target, float y);

  static void SetSizeDelta(Transform* target, Vector2 value);
  static void SetSizeDelta(Transform* target, float x, float y);
  static void SetSizeDeltaX(Transform* target, float x);
  static void SetSizeDeltaY(Transform* target, float y);

  // A copy of the target's object with its components and children, directly after the target
  // under the same parent, with the target's local scale (and size delta and anchored position).
  // A null name keeps the engine's name for a copy, "<name>(Clone)".
  static Transform* Clone(Transform* target, const char* name = nullptr);

  // Changes the object's own flag only when it differs, so nothing is disabled or enabled for nothing.
  static void SetActive(Transform* target, bool value);
  // The object's own flag, whatever its parents are.
  static bool GetActive(Transform* target);
  // Inactive, then at once active again, so its disable and enable handling runs again.
  static void Reactive(Transform* target);

  // The T on the target's own object (null path) or on the descendant at a path of child names
  // ("Panel/Title"); null when there is no such descendant or it has no T.
  template <class T>
  static T* FindComponent(Transform* target, const char* path = nullptr) {
    Transform* node = path ? target->Find(path) : target;
    return node ? node->gameObject()->GetComponent<T>() : nullptr;
  }

  // Replaces the alpha of a graphic's colour (an image's, a text's), keeping red, green and blue.
  static void SetAlpha(Graphic* graphic, float value) { graphic->color.a = value; }

  // Last among its siblings (drawn on top); a node without a parent stays as it is.
  static void SetMaxSiblingIndex(Transform* target);
  // Uniform scale (s, s, 1) that makes the node cover width x height: s is the larger of the two
  // ratios to its size delta. The size delta itself does not change.
  static void ScaleTo(Transform* target, float width, float height);
  // Fills the parent exactly: scale 1, anchors from (0, 0) to (1, 1), no offsets.
  static void LayoutExpand(Transform* target);
};

}  // namespace hatchway
