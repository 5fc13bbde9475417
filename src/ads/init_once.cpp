#include "ads/init_once.h"

#include "platform/core/log.h"

namespace hatchway {

bool InitOnce(const char* managerName, std::optional<std::string>& adUnitId, Ref<Component>& routineHost,
              Component* component, const std::string& id) {
  if (adUnitId) {
    Log::Warning(std::string(managerName) + "不允许重复执行初始化");
    return false;
  }
  routineHost = component;
  adUnitId = id;
  return true;
}

}  // namespace hatchway
