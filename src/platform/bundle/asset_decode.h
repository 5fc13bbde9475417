#pragma once
// Turns the bytes of an asset file into an asset of a kind: what bundles and the built-in
// resources both answer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/asset.h"
#include "platform/bundle/asset_kind.h"

namespace hatchway {

// Null (with an error line from the decoder) when the bytes are not of that kind.
std::shared_ptr<Asset> DecodeAsset(const std::string& name, AssetKind kind, std::vector<std::uint8_t> bytes);

}  // namespace hatchway
