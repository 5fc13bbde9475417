#pragma once
// Prefab data read from a bundle entry.
#include <string>

#include "platform/bundle/asset_kind.h"
#include "platform/bundle/scene_data_asset.h"

namespace hatchway {

class PrefabAsset final : public SceneDataAsset {
 public:
  static constexpr AssetKind kind = AssetKind::Prefab;

  PrefabAsset(std::string name, nlohmann::json data) : SceneDataAsset(std::move(name), std::move(data)) {}
};

}  // namespace hatchway
