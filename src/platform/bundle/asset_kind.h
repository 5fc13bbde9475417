#pragma once
// What an entry of a bundle is read as.

namespace hatchway {

enum class AssetKind { Text, Texture, Prefab, Scene };

}  // namespace hatchway
