/*
 * Ties component types to names for lookup and leaves the UI types to two helpers. The names are
 * plain strings, so renaming a class leaves them unchanged.
 */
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
  ComponentRegistry::Register<Main>("Main");
  ComponentRegistry::Register<Loading>("Loading");
  RegisterUiComponents();
  RegisterUiHelperComponents();
}

}  // namespace hatchway
