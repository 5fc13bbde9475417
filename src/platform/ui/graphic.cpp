/*
 * Reads an element's colour and hit flag from scene data, and looks up its rectangle and canvas on
 * request instead of caching them, so both stay right when the element moves to another parent.
 */
#include "platform/ui/graphic.h"

#include <nlohmann/json.hpp>

#include "platform/scene/rect_transform.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color_field.h"

namespace hatchway {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Graphic::LoadFields(const nlohmann::json& fields) {
  color = ColorField(fields, "color", color);
  // Without the key, the value already set stays.
  raycastTarget = fields.value("raycastTarget", raycastTarget);
}

}  // namespace hatchway
