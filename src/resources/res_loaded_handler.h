#pragma once
// A callback that receives one object: a finished request, a loaded asset, a boxed pause flag,
// or null. Header-only, so lower layers (the scheduler) can take one too.
#include "platform/core/delegate.h"
#include "platform/core/object.h"

namespace hatchway {

using ResLoadedHandler = Delegate<void(ObjectPtr)>;

}  // namespace hatchway
