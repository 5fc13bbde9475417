#pragma once
// A colour field of scene data: [r, g, b] or [r, g, b, a], each 0 to 1.
#include <nlohmann/json_fwd.hpp>

#include "platform/scene/math.h"

namespace hatchway {

// fallback when the field is absent; std::runtime_error when it is not such a list.
Color ColorField(const nlohmann::json& fields, const char* key, Color fallback);

}  // namespace hatchway
