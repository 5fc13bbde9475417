#include "platform/core/bounded_json.h"

namespace hatchway {

nlohmann::json ParseBoundedJson(const std::string& text, int maxDepth) {
  // The parser itself keeps its own stack; the callback stops it before the value gets deep.
  return nlohmann::json::parse(text, [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    if (opens && depth >= maxDepth) {
      throw JsonTooDeep("nested deeper than " + std::to_string(maxDepth) + " levels");
    }
    return true;
  });
}

}  // namespace hatchway
