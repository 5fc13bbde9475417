/*
 * Finds an id for the player and tells the kind of build from platform and package identifier. The
 * id comes from the advertising service if that yields one, else from the preferences, else it is
 * made from clock and random number and stored. An advertising id is not stored, so each call asks
 * the service again.
 */
#include "services/common_util.h"

#include <chrono>

#include "platform/engine/engine.h"
#include "platform/java/java_bridge.h"
#include "platform/storage/prefs.h"

namespace hatchway {
namespace {

constexpr const char* kUserIdKey = "user_id";

// Empty when the device has no advertising-id service or it gives no id.
std::string AdvertisingId() {
  auto& java = Engine::Current().java();
  // A JavaException from any step below becomes the empty string, which sends GetUserId on to the
  // stored id.
  try {
    JavaLocal player(java, java.FindClass(kPlayerActivityClass));
    JavaLocal activity(java, java.GetStatic(player.get(), "currentActivity").AsObject());
    JavaLocal client(java, java.FindClass("com.google.android.gms.ads.identifier.AdvertisingIdClient"));
    JavaLocal info(java, java.CallStatic(client.get(), "getAdvertisingIdInfo", {activity.get()}).AsObject());
    if (!info.get()) return "";
    auto id = java.Call(info.get(), "getId", {});
    return id.IsNull() ? "" : id.As<std::string>();
  } catch (const JavaException&) {
    return "";
  }
}

// Milliseconds since 1970 UTC, rounded to the nearest, a half to the even neighbour.
std::int64_t RoundedMillis(std::chrono::system_clock::time_point t) {
  using std::chrono::nanoseconds;
  std::int64_t ns = std::chrono::duration_cast<nanoseconds>(t.time_since_epoch()).count();
  constexpr std::int64_t kPerMs = 1'000'000;
  std::int64_t ms = ns / kPerMs, rest = ns % kPerMs;
  // Division truncates toward zero, so times before 1970 leave a negative rest: -1 ns gives ms 0,
  // rest -1, which becomes ms -1, rest 999999 and then rounds up to 0.
  if (rest < 0) rest += kPerMs, --ms;
  if (rest > kPerMs / 2 || (rest == kPerMs / 2 && ms % 2 != 0)) ++ms;
  return ms;
}

}  // namespace

std::string CommonUtil::GetUserId() {
  if (std::string id = AdvertisingId(); !id.empty()) return id;
  auto& engine = Engine::Current();
  auto& prefs = engine.prefs();
  if (std::string stored = prefs.GetString(kUserIdKey, ""); !stored.empty()) return stored;
  std::string id = std::to_string(RoundedMillis(engine.clock.Now())) + "_" +
                   std::to_string(engine.random.Range(10000, 99999));
  prefs.SetString(kUserIdKey, id);
  return id;
}

bool CommonUtil::IsReleaseApk() {
  const auto& app = Engine::Current().app;
  if (app.platform != RuntimePlatform::Android) return false;
  // "a.b.v_3" yields "v_3" and so false; an identifier without a dot is tested whole.
  auto dot = app.identifier.rfind('.');
  std::string last = dot == std::string::npos ? app.identifier : app.identifier.substr(dot + 1);
  return !last.starts_with("v_");
}

bool CommonUtil::IsWindowsEditor() { return Engine::Current().app.platform == RuntimePlatform::WindowsEditor; }

}  // namespace hatchway
