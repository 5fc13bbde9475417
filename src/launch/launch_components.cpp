#include "launch/launch_components.h"

#include "launch/loading.h"
#include "launch/main.h"
#include "platform/engine/scene_data.h"
#include "platform/ui/ui_components.h"
#include "services/coroutine_manager.h"
#include "ui/ui_helper_components.h"

namespace hatchway {

void RegisterLaunchComponents() {
  ComponentRegistry::Register<CoroutineManager>("CoroutineManager");
  // The boot and its screen: content that carried them would start the boot again or a screen
  // without its parts.
  ComponentRegistry::RegisterPlacedBySystem<Main>("Main");
  ComponentRegistry::RegisterPlacedBySystem<Loading>("Loading");
  RegisterUiComponents();
  RegisterUiHelperComponents();
}

}  // namespace hatchway
