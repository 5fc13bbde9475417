/*
 * Checks scene values in JSON against the declared type of a field and puts the same types into
 * words. Fits and ExpectedText each switch over FieldType, so a new type needs a case in both:
 * without one, Fits refuses its values and ExpectedText gives an empty text. ChoiceIndex serves
 * names that have to become a position in a list of choices, and throws where there is none.
 */
#include "platform/engine/scene_fields.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace hatchway {

namespace {

// Both bounds are inclusive: with 3 and 4, [1, 0, 0] and [1, 0, 0, 1] pass, while [1, 0] and [1,
// 0, "0"] do not.
bool Numbers(const nlohmann::json& v, std::size_t min, std::size_t max) {
  return v.is_array() && v.size() >= min && v.size() <= max &&
         std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); });
}

}  // namespace

// The names passed over are gathered during the search, so a failed one already has the full list
// for its message.
std::size_t ChoiceIndex(std::span<const std::string_view> names, std::string_view name, const char* what) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
    listed += (i ? ", " : "") + std::string(names[i]);
  }
  throw std::runtime_error("unknown " + std::string(what) + " \"" + std::string(name) + "\"; the " + what + "s are " +
                           listed);
}

std::string ExpectedText(const SceneField& field) {
  switch (field.type) {
    case FieldType::Boolean: return "true or false";
    case FieldType::Number: return "a number";
    case FieldType::Integer: return "a whole number";
    case FieldType::String: return "a string";
    case FieldType::Color: return "[r, g, b] or [r, g, b, a]";
    case FieldType::Vector2: return "[x, y]";
    case FieldType::Padding: return "[left, right, top, bottom]";
    case FieldType::Reference: return "{\"ref\": \"<id of an object>\"} or null";
    case FieldType::Choice: {
      std::string out = "one of";
      for (std::size_t i = 0; i < field.choices.size(); ++i)
        out += (i ? ", \"" : " \"") + std::string(field.choices[i]) + "\"";
      return out;
    }
  }
  return "";
}

bool Fits(const SceneField& field, const nlohmann::json& v) {
  switch (field.type) {
    case FieldType::Boolean: return v.is_boolean();
    case FieldType::Number: return v.is_number();
    // Goes by how the number was written: 3 passes, 3.0 is a floating-point value and does not.
    case FieldType::Integer: return v.is_number_integer();
    case FieldType::String: return v.is_string();
    case FieldType::Color: return Numbers(v, 3, 4);
    case FieldType::Vector2: return Numbers(v, 2, 2);
    case FieldType::Padding: return Numbers(v, 4, 4);
    case FieldType::Reference:
      // The size test refuses extra keys beside "ref"; contains must come before v["ref"], as a
      // const lookup of a missing key is undefined.
      return v.is_null() || (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string());
    case FieldType::Choice:
      // is_string has to come first, since get<std::string> throws on another type.
      return v.is_string() &&
             std::find(field.choices.begin(), field.choices.end(), v.get<std::string>()) != field.choices.end();
  }
  return false;
}

}  // namespace hatchway
