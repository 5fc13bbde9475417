#pragma once
// A drawable user-interface element (an image, a text): a colour over its rectangle.
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace hatchway {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;  // hit by pointer events

  // Null when the element is not on a user-interface node.
  RectTransform* rectTransform() const;
  // The nearest canvas on this object or above it; null when there is none.
  Canvas* canvas() const;

  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace hatchway
