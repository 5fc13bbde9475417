/*
 * Lets script code ask for the player's consent through the advertising service. The ScriptValue
 * specialisations turn results into Lua values, the small functions forward each request with its
 * script callback, and WrapConsent binds them. A form reaches the script from Load's callback and
 * is then shown through its own Show method.
 */
#include "ads/wrap_consent.h"

#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/script/bind_enum.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/services/ad_service.h"

namespace hatchway {

using FormBox = Box<std::shared_ptr<ConsentForm>>;

// Both specialisations must stand before the bindings below, since C++ requires them to be
// declared before their first use.
template <>
struct ScriptValue<std::optional<AdError>> {
  static constexpr const char* name = "FormError";
  static constexpr const char* luaType = "string?";  // its message
  static void Push(lua_State* L, const std::optional<AdError>& e) {
    if (e) lua_pushlstring(L, e->message.data(), e->message.size());
    else lua_pushnil(L);
  }
};

template <>
struct ScriptValue<std::shared_ptr<ConsentForm>> {
  static constexpr const char* name = "ConsentForm";
  static void Push(lua_State* L, const std::shared_ptr<ConsentForm>& form) {
    // The box shares ownership of the form, so the form lives at least as long as the box does.
    if (form) PushObjectAs(L, std::make_shared<FormBox>(form), HostTypes::Of<FormBox>());
    else lua_pushnil(L);
  }
};

namespace {

AdService& Ads() {
  if (!Engine::Current().services.ads) throw ScriptError("no advertising service");
  return *Engine::Current().services.ads;
}

void Update(Delegate<void(const std::optional<AdError>&)> onUpdated) {
  // The delegate is captured by copy because the answer may come after Update has returned.
  Ads().RequestConsentInfoUpdate([onUpdated](const std::optional<AdError>& e) { onUpdated(e); });
}
bool FormAvailable() { return Ads().IsConsentFormAvailable(); }
ConsentStatus Status() { return Ads().GetConsentStatus(); }

void Load(Delegate<void(std::shared_ptr<ConsentForm>, const std::optional<AdError>&)> onLoaded) {
  Ads().LoadConsentForm(
      [onLoaded](std::shared_ptr<ConsentForm> form, const std::optional<AdError>& e) { onLoaded(form, e); });
}

void Show(FormBox& form, Delegate<void(const std::optional<AdError>&)> onDismissed) {
  // value is used without a null check: Push boxes only forms that exist and gives nil otherwise.
  form.value->Show([onDismissed](const std::optional<AdError>& e) { onDismissed(e); });
}

}  // namespace

void WrapConsent(ScriptDomain& domain) {
  ScriptClass::Static(domain, "ConsentInformation")
      .Method("Update", HostFunction<&Update>)
      .Property("isConsentFormAvailable", StaticCallGetter<&FormAvailable>)
      .Property("status", StaticCallGetter<&Status>);
  BindEnum<ConsentStatus>(domain);
  // The name ConsentForm is bound twice: a static class for Load, and the instance type whose
  // objects carry Show.
  ScriptClass::Static(domain, "ConsentForm").Method("Load", HostFunction<&Load>);
  ScriptClass::Instance(domain, HostTypes::Register<FormBox>("ConsentForm", &HostTypes::Of<Object>()))
      .Method("Show", HostFunction<&Show>);
}

}  // namespace hatchway
