/*
 * Picks the decoder for an asset kind and passes on its null when decoding fails. Each kind must
 * yield the class that declares it as its kind constant, because AssetBundle's LoadAsset template
 * casts the result without a check.
 */
#include "platform/bundle/asset_decode.h"

#include "platform/bundle/prefab_asset.h"
#include "platform/bundle/scene_asset.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"

namespace hatchway {

std::shared_ptr<Asset> DecodeAsset(const std::string& name, AssetKind kind, std::vector<std::uint8_t> bytes) {
  switch (kind) {
    case AssetKind::Text:
      return std::make_shared<TextAsset>(name, std::move(bytes));
    case AssetKind::Texture:
      return Texture::FromPng(name, bytes);
    case AssetKind::Prefab:
    case AssetKind::Scene: {
      auto data = SceneDataAsset::Parse(name, std::string(bytes.begin(), bytes.end()));
      // Parse has already logged the error.
      if (data.is_discarded()) return nullptr;
      if (kind == AssetKind::Prefab) return std::make_shared<PrefabAsset>(name, std::move(data));
      return std::make_shared<SceneAsset>(name, std::move(data));
    }
  }
  return nullptr;
}

}  // namespace hatchway
