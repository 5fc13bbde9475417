/*
 * Parses scene JSON and turns any standard exception into a log line and a discarded value, which
 * DecodeAsset answers with null.
 */
#include "platform/bundle/scene_data_asset.h"

#include "platform/core/bounded_json.h"
#include "platform/core/log.h"

namespace hatchway {

nlohmann::json SceneDataAsset::Parse(const std::string& name, const std::string& text) {
  try {
    return ParseBoundedJson(text);
  } catch (const std::exception& e) {  // not JSON, or nested too deep
    Log::Error("Scene data " + name + ": " + e.what());
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace hatchway
