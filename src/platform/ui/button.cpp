#include "platform/ui/button.h"

namespace hatchway {

void Button::Click() {
  if (isActiveAndEnabled() && interactable) onClick.Invoke();
}

}  // namespace hatchway
