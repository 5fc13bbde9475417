/*
 * Shapes the texts found below the object once, with the flag set before the work begins.
 */
#include "ui/persian_arabic_fix.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace hatchway {

void PersianArabicFix::fix() {
  if (done_) return;
  done_ = true;
  for (Text* text : gameObject()->GetComponentsInChildren<Text>()) {
    text->text = RtlShaper::Shape(text->text, shapeOptions);
  }
}

}  // namespace hatchway
