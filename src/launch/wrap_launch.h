#pragma once
// What game code sees of the launcher: Main's shared statics (zone, lang_country, platform), the
// EnumPLATFORM values, and Loading's RemoveAudioListener and ClearLoading. Registered as a host binding of the script runtime by Main::Initialize.
namespace hatchway {

class ScriptDomain;

void WrapLaunch(ScriptDomain& domain);
// Adds WrapLaunch to the script runtime's host bindings, once.
void AddLaunchBindings();

}  // namespace hatchway
