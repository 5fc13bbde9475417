/*
 * Sizes a root canvas to the screen and reads its sorting order and camera link from scene data.
 */
#include "platform/ui/canvas.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/scene/scene_context.h"
#include "platform/scene/rect_transform.h"
#include "platform/scene/scene_data.h"

namespace hatchway {

void Canvas::FitScreen() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) {
    Log::Error("Canvas \"" + name() + "\" is not on a user-interface node");
    return;
  }
  // A nested canvas keeps the rectangle its parent gives it.
  if (rt->parent()) return;
  const Screen& screen = SceneContext::Current().screen;
  const Vector2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = size;
  rt->localScale = Vector3::one();
  rt->localRotation = Quaternion::identity();
  // Offsetting by the pivot puts the lower left corner at the origin: 1920 by 1080 with pivot
  // (0.5, 0.5) gives (960, 540).
  rt->localPosition = {size.x * rt->pivot.x, size.y * rt->pivot.y, 0};
}

void Canvas::LoadFields(const nlohmann::json& fields) { sortingOrder = fields.value("sortingOrder", sortingOrder); }

void Canvas::LinkFields(const nlohmann::json& fields, const SceneLinks& links) {
  // Without a linked camera the present one stays.
  if (auto* camera = links.Get<Camera>(fields, "worldCamera", "Camera")) worldCamera = camera;
}

}  // namespace hatchway
