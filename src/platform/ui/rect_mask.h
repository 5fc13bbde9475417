#pragma once
// Clips what lies below its object to the object's rectangle: nothing of the children is drawn
// outside it, and a pointer outside it reaches none of them. Masks inside masks clip to what
// they have in common. The clip is the rectangle's bounds on the screen (a turned mask clips to
// the upright box around it). showMaskGraphic false hides the object's own graphic; it still
// takes hits.
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"

namespace hatchway {

class RectMask : public Copyable<RectMask> {
 public:
  bool showMaskGraphic = true;

  void LoadFields(const nlohmann::json& fields) override;

  // Whether the masks above node leave nothing of its rectangle on the screen.
  static bool ClipsAway(const RectTransform& node);
};

}  // namespace hatchway
