#pragma once
// A text element: one string, laid out in its rectangle at a size and an alignment.
#include <string>

#include "platform/ui/graphic.h"

namespace hatchway {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Copyable<Text, Graphic> {
 public:
  std::string text;  // UTF-8; "\n" breaks the line
  int fontSize = 14;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;

  // "alignment" by name: "MiddleCenter".
  void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace hatchway
