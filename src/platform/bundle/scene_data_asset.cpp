#include "platform/bundle/scene_data_asset.h"

#include "platform/core/log.h"

namespace hatchway {

nlohmann::json SceneDataAsset::Parse(const std::string& name, const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("Scene data " + name + ": " + e.what());
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace hatchway
