/*
 * Reads an image's fields from scene data: the shared graphic ones first, then the texture, which
 * stays as it was when the key is absent.
 */
#include "platform/ui/image.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace hatchway {

void Image::LoadFields(const nlohmann::json& fields) {
  Graphic::LoadFields(fields);
  if (!fields.contains("texture")) return;
  const auto path = fields["texture"].get<std::string>();
  // The cast is unchecked and relies on the kind passed to Load.
  texture = std::static_pointer_cast<Texture>(Engine::Current().sceneAssets.Load(path, Texture::kind));
  if (!texture) Log::Error("Image \"" + name() + "\": no texture \"" + path + "\"");
}

}  // namespace hatchway
