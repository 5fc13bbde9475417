/*
 * Reads a text element's settings from scene data, after those of its Graphic base.
 */
#include "platform/ui/text.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hatchway {

namespace {
// Must keep the order of TextAnchor, because the index found here is cast to it: "MiddleCenter" is
// 4 in both.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};
}  // namespace

void Text::LoadFields(const nlohmann::json& fields) {
  Graphic::LoadFields(fields);
  text = fields.value("text", text);
  fontSize = fields.value("fontSize", fontSize);
  // Without the key the current alignment stays; an unknown name throws.
  if (!fields.contains("alignment")) return;
  const auto name = fields["alignment"].get<std::string>();
  for (std::size_t i = 0; i < kAnchorNames.size(); ++i) {
    if (kAnchorNames[i] == name) {
      alignment = static_cast<TextAnchor>(i);
      return;
    }
  }
  throw std::runtime_error("\"alignment\": unknown alignment \"" + name + "\"");
}

}  // namespace hatchway
