/*
 * Reads a colour from JSON, checking the whole list before converting any element.
 */
#include "platform/ui/color_field.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace hatchway {

Color ColorField(const nlohmann::json& fields, const char* key, Color fallback) {
  // Only an absent key gives the fallback; a key holding null goes on to the check and throws.
  if (!fields.contains(key)) return fallback;
  const auto& v = fields[key];
  const bool numbers = v.is_array() && (v.size() == 3 || v.size() == 4) &&
                       std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); });
  if (!numbers) throw std::runtime_error(std::string("\"") + key + "\": expected [r, g, b] or [r, g, b, a]");
  // Alpha defaults to opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

}  // namespace hatchway
