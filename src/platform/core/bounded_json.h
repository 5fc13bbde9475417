#pragma once
// JSON from outside (scene data from bundles), parsed with a bound on its nesting: copying,
// comparing or building scene objects from a parsed value recurses once per level, so a few
// kilobytes nested tens of thousands deep would overflow the stack.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace hatchway {

// Far beyond any real scene (each object level takes two: the object and its "children").
inline constexpr int kMaxJsonDepth = 256;

class JsonTooDeep : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws nlohmann::json::exception for text that is not JSON, and JsonTooDeep for arrays and
// objects nested deeper than maxDepth.
nlohmann::json ParseBoundedJson(const std::string& text, int maxDepth = kMaxJsonDepth);

}  // namespace hatchway
