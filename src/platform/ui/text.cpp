/*
 * Reads a text element's own settings from scene data, keeping the current value of a field that
 * is missing.
 */
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

#include "platform/engine/scene_fields.h"

namespace hatchway {

TextAnchor TextAnchorNamed(std::string_view name) {
  // The cast holds only while kTextAnchorNames and TextAnchor keep the same order.
  return static_cast<TextAnchor>(ChoiceIndex(kTextAnchorNames, name, "alignment"));
}

void Text::LoadFields(const nlohmann::json& fields) {
  Graphic::LoadFields(fields);
  text = fields.value("text", text);
  fontSize = fields.value("fontSize", fontSize);
  if (fields.contains("alignment")) alignment = TextAnchorNamed(fields["alignment"].get<std::string>());
}

}  // namespace hatchway
