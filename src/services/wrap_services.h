#pragma once
// What game code sees of the platform services: CoroutineManager, TimeManager, CommonUtil,
// DeviceUtils, BinaryReaderUtils and VibrateManager.
namespace hatchway {

class ScriptDomain;

void WrapServices(ScriptDomain& domain);

}  // namespace hatchway
