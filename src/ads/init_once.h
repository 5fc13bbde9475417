#pragma once
// The one-time Init of every ad manager: a second call is refused with a warning naming the
// manager, and the first id and component stay.
#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace hatchway {

// Stores component and id unless adUnitId is already set; returns whether it stored them.
bool InitOnce(const char* managerName, std::optional<std::string>& adUnitId, Ref<Component>& routineHost,
              Component* component, const std::string& id);

}  // namespace hatchway
