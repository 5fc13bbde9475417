#pragma once
// The fields a component type reads from scene data, declared where the type is registered, so
// that scene data is checked before anything is built and the reference against them.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace hatchway {

enum class FieldType {
  Boolean,    // true or false
  Number,     // any number
  Integer,    // a whole number
  String,     // a text
  Color,      // [r, g, b] or [r, g, b, a], each 0 to 1
  Vector2,    // [x, y]
  Padding,    // [left, right, top, bottom]
  Reference,  // {"ref": "<id of an object>"} or null
  Choice,     // one of the names in choices
};

struct SceneField {
  std::string_view name;
  FieldType type;
  std::span<const std::string_view> choices = {};
};

using SceneFields = std::span<const SceneField>;

// The place of name among names; std::runtime_error "unknown <what> \"name\"; the <what>s are A, B"
// for another (a name set by script code, which no check has seen).
std::size_t ChoiceIndex(std::span<const std::string_view> names, std::string_view name, const char* what);

// How a value of the field is written ("true or false", "one of \"A\", \"B\"").
std::string ExpectedText(const SceneField& field);
bool Fits(const SceneField& field, const nlohmann::json& value);

}  // namespace hatchway
