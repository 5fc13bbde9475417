// Bundles come from the content server: opening any bytes as a bundle and reading every entry
// as every kind never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bundle/asset_bundle.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hatchway;
  // Bundles open from files only.
  static const std::string path = [] {
    Log::SetSink([](LogLevel, const std::string&) {});
    return (std::filesystem::temp_directory_path() / ("hatchway-bundle-fuzz-" + std::to_string(getpid()) + ".ab"))
        .string();
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto bundle = AssetBundle::LoadFromFile(path);
  if (!bundle) return 0;
  for (const auto& name : bundle->GetAllAssetNames()) {
    if (!bundle->Contains(name)) std::abort();
    for (auto kind : {AssetKind::Text, AssetKind::Texture, AssetKind::Prefab, AssetKind::Scene}) {
      bundle->LoadAsset(name, kind);
    }
  }
  bundle->Unload(true);
  if (!bundle->GetAllAssetNames().empty()) std::abort();
  return 0;
}
