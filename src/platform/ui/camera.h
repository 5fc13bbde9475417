#pragma once
// The camera a canvas is shown through; the screen is cleared to its background colour.
#include <nlohmann/json.hpp>

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/ui/color_field.h"

namespace hatchway {

class Camera : public Copyable<Camera> {
 public:
  Color backgroundColor{0, 0, 0, 1};

  void LoadFields(const nlohmann::json& fields) override {
    backgroundColor = ColorField(fields, "backgroundColor", backgroundColor);
  }
};

}  // namespace hatchway
