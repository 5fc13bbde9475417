#pragma once
// Scene data read from a bundle entry.
#include <string>

#include "platform/bundle/asset_kind.h"
#include "platform/bundle/scene_data_asset.h"

namespace hatchway {

class SceneAsset final : public SceneDataAsset {
 public:
  static constexpr AssetKind kind = AssetKind::Scene;

  SceneAsset(std::string name, nlohmann::json data) : SceneDataAsset(std::move(name), std::move(data)) {}
};

}  // namespace hatchway
