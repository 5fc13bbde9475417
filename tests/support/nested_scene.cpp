/*
 * Appends text in two loops without recursion; depth 1 gives {"objects": [{"name": "n",
 * "children": []}]}.
 */
#include "support/nested_scene.h"

namespace hatchway::test {

std::string NestedScene(int depth) {
  std::string json = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) json += "]}";
  return json + "]}";
}

}  // namespace hatchway::test
