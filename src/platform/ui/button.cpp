/*
 * Pointer clicks and clicks from code share Click, so both meet the same checks.
 */
#include "platform/ui/button.h"

namespace hatchway {

void Button::Click() {
  if (isActiveAndEnabled() && interactable) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == InputButton::Left) Click();
}

}  // namespace hatchway
