#pragma once
// A callback that receives one object: a finished request, a loaded asset, a boxed pause flag,
// or null. Shared by every layer (the scheduler's pause handlers take one too), so it lives here;
// resources/res_loaded_handler.h names it for callers of the resource manager.
#include "platform/core/delegate.h"
#include "platform/core/object.h"

namespace hatchway {

using ResLoadedHandler = Delegate<void(ObjectPtr)>;

}  // namespace hatchway
