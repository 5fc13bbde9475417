/*
 * Exposes launcher state and functions to scripts through a binding function that receives the
 * script domain. The properties are tied to Main's own statics, so script and C++ work on the same
 * values.
 */
#include "launch/wrap_launch.h"

#include <algorithm>

#include "launch/loading.h"
#include "launch/main.h"
#include "platform/script/bind_enum.h"
#include "platform/script/host_function.h"
#include "script/script_runtime_manager.h"
#include "platform/script/script_class.h"
#include "platform/script/script_domain.h"

namespace hatchway {

void AddLaunchBindings() {
  auto& bindings = ScriptRuntimeManager::hostBindings;
  // Looking for the function's address first keeps a repeated call from listing the binding twice.
  if (std::find(bindings.begin(), bindings.end(), &WrapLaunch) == bindings.end()) bindings.push_back(&WrapLaunch);
}

void WrapLaunch(ScriptDomain& domain) {
  BindEnum<EnumPLATFORM>(domain);
  ScriptClass::Static(domain, "Main")
      .Property("zone", StaticGetter<&Main::zone>, StaticSetter<&Main::zone>)
      .Property("lang_country", StaticGetter<&Main::lang_country>, StaticSetter<&Main::lang_country>)
      .Property("platform", StaticGetter<&Main::platform>, StaticSetter<&Main::platform>);
  ScriptClass::Static(domain, "Loading")
      .Method("RemoveAudioListener", HostFunction<&Loading::RemoveAudioListener>)
      .Method("ClearLoading", HostFunction<&Loading::ClearLoading>);
}

}  // namespace hatchway
