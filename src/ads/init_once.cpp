/*
 * Guards the managers' Init, with adUnitId itself as the marker: a manager's Reset empties it and
 * so allows another Init.
 */
#include "ads/init_once.h"

#include "platform/core/fail.h"

namespace hatchway {

bool InitOnce(const char* managerName, std::optional<std::string>& adUnitId, Ref<Component>& routineHost,
              Component* component, const std::string& id) {
  HW_FAIL_REPEATED_INIT_V(adUnitId, false, managerName);
  routineHost = component;
  adUnitId = id;
  return true;
}

}  // namespace hatchway
