#pragma once
// The bundle layout: which assets of a resources folder go into which bundle, with each bundle's
// level and the bundles it depends on. A JSON file:
//
//   {"bundles": [
//     {"name": "code.ab", "level": 0, "assets": ["dll.bytes"]},
//     {"name": "common.ab", "level": 0, "assets": ["text/hello.txt", "ui/icon.png"], "package": true},
//     {"name": "extra.ab", "level": 3, "assets": ["ui/panel.prefab"], "dependencies": ["common.ab"]}]}
//
// Asset paths are relative to the resources folder, with extension and "/" separators. "package"
// ships the bundle in the package data folder as well (default false); "dependencies" defaults
// to none. The order of the bundles is the order of the manifest records. docs/content-layout.md
// describes the format and the levels for game teams.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bundle/asset_bundle.h"

namespace hatchway {

// The most an asset may hold: what the player loads from a bundle.
inline constexpr std::uint64_t kMaxAssetSize = AssetBundle::maxEntrySize;
// The most a layout file may hold; it is read whole.
inline constexpr std::uint64_t kMaxLayoutSize = 64ull << 20;

struct BundleSpec {
  std::string name;  // file name on the server and on the device, ends in ".ab"
  std::int32_t level = 0;
  std::vector<std::string> assets;
  std::vector<std::string> dependencies;  // names of other bundles of the layout
  bool package = false;
};

struct Layout {
  std::vector<BundleSpec> bundles;
};

// Reads and checks a layout file against the resources folder; throws PackError naming the
// first fault. Every asset must be a file inside the folder, also where symbolic links lead, and
// at most kMaxAssetSize.
Layout LoadLayout(const std::filesystem::path& file, const std::filesystem::path& resources);

// Characters that a bundle name or a version may use: they go into URLs unencoded.
bool IsUrlSafeName(std::string_view name);

}  // namespace hatchway
