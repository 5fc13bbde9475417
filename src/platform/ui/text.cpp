#include "platform/ui/text.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace hatchway {

TextAnchor TextAnchorNamed(const std::string& name, const char* key) {
  for (std::size_t i = 0; i < kTextAnchorNames.size(); ++i)
    if (kTextAnchorNames[i] == name) return static_cast<TextAnchor>(i);
  std::string names;
  for (auto n : kTextAnchorNames) names += (names.empty() ? "" : ", ") + std::string(n);
  throw std::runtime_error(std::string("\"") + key + "\": unknown alignment \"" + name + "\"; the alignments are " + names);
}

void Text::LoadFields(const nlohmann::json& fields) {
  Graphic::LoadFields(fields);
  text = fields.value("text", text);
  fontSize = fields.value("fontSize", fontSize);
  if (fields.contains("alignment")) alignment = TextAnchorNamed(fields["alignment"].get<std::string>(), "alignment");
}

}  // namespace hatchway
