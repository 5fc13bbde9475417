#include "platform/core/bounded_json.h"

#include <algorithm>

namespace hatchway {

namespace {

// The deepest nesting of arrays and objects in text, outside strings, stopping once past limit.
// One pass before the parser, which then runs without a callback: nlohmann's callback parser
// walks the whole enclosing array each time one of its objects ends, quadratic in the count.
int NestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

nlohmann::json ParseBoundedJson(const std::string& text, int maxDepth) {
  if (NestingDepth(text, maxDepth) > maxDepth) {
    throw JsonTooDeep("nested deeper than " + std::to_string(maxDepth) + " levels");
  }
  return nlohmann::json::parse(text);
}

}  // namespace hatchway
