#pragma once
// A picture element: its texture tinted by its colour, or a plain rectangle of its colour.
#include <memory>

#include "platform/bundle/texture.h"
#include "platform/ui/graphic.h"

namespace hatchway {

class Image : public Copyable<Image, Graphic> {
 public:
  std::shared_ptr<Texture> texture;  // null: plain colour

  // "texture": a path found as Engine::sceneAssets finds it (a built-in "textures/bg", or in
  // bundle mode a bundle's "textures/logo.png"); one that is missing leaves a plain colour and
  // an error line naming it.
  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace hatchway
