/*
 * Exposes the services to script as static classes, most of them by binding the service's own
 * functions directly. The free functions here cover the rest: ReadStringx works on the Lua stack
 * because it returns two values, and the Prefs functions add defaults and forward to the current
 * engine's preferences store. No state is kept here; it stays in the services and the engine.
 * WrapServices registers it all in the given domain.
 */
#include "services/wrap_services.h"

#include "platform/core/binary_reader.h"
#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_routine.h"
#include "services/binary_reader_utils.h"
#include "services/common_util.h"
#include "services/coroutine_manager.h"
#include "services/device_utils.h"
#include "services/time_manager.h"
#include "services/vibrate_manager.h"

namespace hatchway {

namespace {

// False while the clock still runs on device time, true once a time server's answer has been
// stored; the timestamp can be read in both cases.
bool TimeEnabled() { return TimeManager::enabled(); }

// The game's binary data come as a Lua string: the string read and the position after it
// (1-based, as string.sub counts), or an error for a count longer than the data.
int ReadStringx(lua_State* L) {
  // The view points into Lua's own string, which stays alive as long as the argument is on the
  // stack.
  const std::string_view data = Check<std::string_view>(L, 1);
  // Turns the 1-based position into an offset. Position 0 becomes -1, which wraps to a huge
  // unsigned value and is refused by the next check, as other small negative positions are.
  const std::size_t from = lua_isnoneornil(L, 2) ? 0 : static_cast<std::size_t>(Check<std::int64_t>(L, 2) - 1);
  // An offset equal to the size passes and leaves the reader with no bytes.
  if (from > data.size()) throw ScriptError("ReadStringx: position past the end of the data");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  // The reader gets a copy of the bytes from the offset on, so its position counts from there and
  // not from the start of the data.
  BinaryReader reader(std::vector<std::uint8_t>(bytes + from, bytes + data.size()));
  Push(L, BinaryReaderUtils::ReadStringx(reader));
  // Adds the offset back and returns to 1-based counting. A count of 3 with its three characters
  // takes 5 bytes: read from position 1, it returns 6, which a script can pass in to read the next
  // string.
  Push(L, static_cast<std::int64_t>(from + reader.position() + 1));
  return 2;
}

// The preferences store the launcher reads. A write that fails is an error line and counted as
// the launcher's are: the player ends such a run with exit status 2.
Prefs& Store() { return Engine::Current().prefs(); }
// Without a default a missing key reads as 0, the same as a stored 0; PrefsHasKey tells the two
// apart.
std::int32_t PrefsGetInt(std::string key, std::optional<std::int32_t> fallback) {
  return Store().GetInt(key, fallback.value_or(0));
}
// A default left out becomes the empty string, so script gets a string and not nil for a missing
// key.
std::string PrefsGetString(std::string key, std::optional<std::string> fallback) {
  return Store().GetString(key, fallback.value_or(""));
}
void PrefsSetInt(std::string key, std::int32_t value) { Store().SetInt(key, value); }
void PrefsSetString(std::string key, std::string value) { Store().SetString(key, value); }
bool PrefsHasKey(std::string key) { return Store().HasKey(key); }
void PrefsDeleteKey(std::string key) { Store().DeleteKey(key); }

}  // namespace

void WrapServices(ScriptDomain& domain) {
  ScriptClass::Static(domain, "CoroutineManager")
      .Method("AddCoroutine", HostFunction<&CoroutineManager::AddCoroutine>, "fn")
      .Method("RemoveCoroutine", HostFunction<&CoroutineManager::RemoveCoroutine>, "handle")
      .Method("CallLater", HostFunction<&CoroutineManager::CallLater>)
      .Method("SetTimeout", HostFunction<&CoroutineManager::SetTimeout>, "seconds, fn")
      .Method("ClearTimeout", HostFunction<&CoroutineManager::ClearTimeout>, "handle")
      .Method("AddApplicationPauseHandler", HostFunction<&CoroutineManager::AddApplicationPauseHandler>)
      .Method("RemoveApplicationPauseHandler", HostFunction<&CoroutineManager::RemoveApplicationPauseHandler>);

  // A started routine's handle: opaque to script code, named for the editors.
  if (ScriptApi* api = domain.api()) api->Class(ScriptValue<RoutineHandle>::name);

  // Both are given a getter only; script reads the clock but has no setter here to move it.
  ScriptClass::Static(domain, "TimeManager")
      .Property("timestamp", StaticCallGetter<&TimeManager::timestamp>)
      .Property("enabled", StaticCallGetter<&TimeEnabled>);

  // The one property here with a setter: script can switch vibration off or on, while the manager
  // clears the same flag when the phone cannot vibrate.
  ScriptClass::Static(domain, "VibrateManager")
      .Property("enabled", StaticGetter<&VibrateManager::enabled>, StaticSetter<&VibrateManager::enabled>)
      .Method("Short", HostFunction<&VibrateManager::Short>);

  ScriptClass::Static(domain, "CommonUtil")
      .Method("GetUserId", HostFunction<&CommonUtil::GetUserId>)
      .Method("IsReleaseApk", HostFunction<&CommonUtil::IsReleaseApk>)
      .Method("IsWindowsEditor", HostFunction<&CommonUtil::IsWindowsEditor>);

  ScriptClass::Static(domain, "DeviceUtils")
      .Method("GetCountryCode", HostFunction<&DeviceUtils::GetCountryCode>)
      .Method("GetTimezoneName", HostFunction<&DeviceUtils::GetTimezoneName>);

  // Bound by hand, so the signature with its optional position and two results is written out.
  ScriptClass::Static(domain, "BinaryReaderUtils").Method("ReadStringx", Bound<ReadStringx>, "(data: string, pos?: integer): string, integer");

  // These work on the same store as the launcher, so a key written by script is visible there too.
  ScriptClass::Static(domain, "Prefs")
      .Method("GetInt", HostFunction<&PrefsGetInt>, "key, default")
      .Method("GetString", HostFunction<&PrefsGetString>, "key, default")
      .Method("SetInt", HostFunction<&PrefsSetInt>, "key, value")
      .Method("SetString", HostFunction<&PrefsSetString>, "key, value")
      .Method("HasKey", HostFunction<&PrefsHasKey>, "key")
      .Method("DeleteKey", HostFunction<&PrefsDeleteKey>, "key");
}

}  // namespace hatchway
