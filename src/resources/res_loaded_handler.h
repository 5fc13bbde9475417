#pragma once
// The resource manager's callback type; defined in the core so lower layers can take one too.
#include "platform/core/res_loaded_handler.h"
