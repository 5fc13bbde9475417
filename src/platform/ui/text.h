#pragma once
// A text element: one string, laid out in its rectangle at a size and an alignment.
#include <array>
#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace hatchway {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// Their names in scene data, in order.
inline constexpr std::array<std::string_view, 9> kTextAnchorNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};
// The anchor of a name of kTextAnchorNames; std::runtime_error listing the names otherwise.
TextAnchor TextAnchorNamed(std::string_view name);

class Text : public Copyable<Text, Graphic> {
 public:
  std::string text;  // UTF-8; "\n" breaks the line
  int fontSize = 14;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;

  // "alignment" by name: "MiddleCenter".
  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace hatchway
