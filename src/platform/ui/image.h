#pragma once
// A picture element: its texture tinted by its colour, or a plain rectangle of its colour.
#include <memory>

#include "platform/bundle/texture.h"
#include "platform/ui/graphic.h"

namespace hatchway {

class Image : public Copyable<Image, Graphic> {
 public:
  std::shared_ptr<Texture> texture;  // null: plain colour

  // "texture": a path of the built-in resources ("textures/bg"); one that is missing leaves a
  // plain colour and a warning line.
  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace hatchway
