#include "platform/ui/rect_mask.h"

#include <nlohmann/json.hpp>

namespace hatchway {

void RectMask::LoadFields(const nlohmann::json& fields) {
  showMaskGraphic = fields.value("showMaskGraphic", showMaskGraphic);
}

}  // namespace hatchway
