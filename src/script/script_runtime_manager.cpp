/*
 * Brings the game code to life: the module is read from its bundle, verified, loaded into a fresh
 * ScriptDomain and given its host registrations, after which the start-up function is invoked.
 * Init and Reload share LoadDomain and Start, and both work on the single static appdomain, which
 * Reload sets aside so that it can be put back on failure. A separate path, BindInterface, makes
 * the same bindings on a domain of the caller's choosing and serves LuaDefinitions. The settings
 * that LoadDomain reads, such as the key and the extra host bindings, must be in place before it
 * runs.
 */
#include "script/script_runtime_manager.h"

#include <stdexcept>
#include <string_view>

#include <lua.hpp>

#include "ads/interstitial_ad_result.h"
#include "ads/rewarded_ad_result.h"
#include "ads/wrap_ads.h"
#include "ads/wrap_consent.h"
#include "module_public_key.h"
#include "platform/bundle/asset_bundle.h"
#include "platform/bundle/text_asset.h"
#include "platform/core/log.h"
#include "platform/engine/wrap_engine.h"
#include "platform/engine/wrap_task.h"
#include "platform/script/host_type.h"
#include "platform/script/lua_definitions.h"
#include "platform/script/module_signature.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_error.h"
#include "platform/script/script_routine.h"
#include "platform/script/value_types.h"
#include "platform/ui/wrap_ui.h"
#include "resources/res_manager.h"
#include "resources/wrap_resources.h"
#include "platform/engine/scene_object.h"
#include "platform/script/script_component.h"
#include "platform/tween/wrap_tweens.h"
#include "script/component_redirections.h"
#include "script/list_utils.h"
#include "script/store_listener_adapter.h"
#include "script/wrap_store.h"
#include "services/wrap_services.h"
#include "ui/wrap_ui_helpers.h"

namespace hatchway {

namespace {

template <class Sig>
std::string Shape() {
  return DelegateShape<Sig>::Name();
}

// Returning at all means the signature matched; a missing and a wrong signature both throw, with
// different messages, so the caller has no result to check.
void VerifyModule(const std::vector<std::uint8_t>& module, const std::optional<std::vector<std::uint8_t>>& signature) {
  if (!signature) throw ScriptError(std::string("the code module is not signed: no ") + ScriptRuntimeManager::dllSignaturePath);
  const ModuleSignature key(ScriptRuntimeManager::ModulePublicKey());
  if (!key.Verify(module, *signature)) {
    throw ScriptError(std::string("the code module's signature is wrong: ") + ScriptRuntimeManager::dllPath +
                      " does not match " + ScriptRuntimeManager::dllSignaturePath);
  }
}

// Only the first byte is compared, which is also how Lua's loader tells a binary chunk from
// source. Source that starts with "local" has 'l' there and gives false, and so does an empty
// module.
bool IsBytecode(const std::vector<std::uint8_t>& module) {
  const std::string_view signature = LUA_SIGNATURE;
  return module.size() >= 1 && module[0] == static_cast<std::uint8_t>(signature[0]);
}

}  // namespace

bool ScriptRuntimeManager::allowBytecode = HATCHWAY_ALLOW_BYTECODE;

// Worked out on each call, so a change to modulePublicKey counts from the next verification on.
std::string ScriptRuntimeManager::ModulePublicKey() { return modulePublicKey.value_or(kModulePublicKeyPem); }

void ScriptRuntimeManager::Init(const std::string& startupFunc) {
  LoadDomain();
  Start(startupFunc);
}

void ScriptRuntimeManager::Reload(const std::string& startupFunc, const std::function<bool()>& beforeStart) {
  // The old domain is kept alive in a local while LoadDomain fills appdomain, so domain() returns
  // null until the new one has been created.
  std::unique_ptr<ScriptDomain> running = std::move(appdomain);
  try {
    LoadDomain();
    // The module body runs here, inside the try, so that an error in it still brings the old
    // domain back.
    appdomain->RunPendingModules();
    // An empty beforeStart counts as consent.
    if (beforeStart && !beforeStart()) throw ScriptError("the reload was refused before the game code started");
  } catch (...) {
    // This also destroys the partly loaded new domain, if LoadDomain got as far as creating one.
    appdomain = std::move(running);
    throw;
  }
  // Script values the host still holds from the old game read as dead from here on.
  running.reset();
  // Outside the try because the old domain is gone by now: if the start-up function fails, the
  // error reaches the caller and the new domain stays in place.
  Start(startupFunc);
}

void ScriptRuntimeManager::LoadDomain() {
  // 1, 2: the module's bundle and its asset name.
  const ResItemPtr item = ResManager::resDict.Find(dllPath);
  if (!item) throw std::out_of_range(std::string("key not found in the resource catalogue: ") + dllPath);
  if (item->resFileNameList.empty()) throw std::out_of_range("index out of range: the bundle of the code module lists no asset");
  // dllPath is only the catalogue key; the name used inside the bundle is the first one its entry
  // lists.
  const std::string assetName = item->resFileNameList[0];
  // 3, 4: open the bundle and read the module as raw bytes.
  std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(item->abFile);
  if (!bundle) throw ScriptError("null reference: the bundle of the code module cannot be opened: " + item->abFile);
  const auto asset = bundle->LoadAsset<TextAsset>(assetName);
  const auto signatureAsset = bundle->LoadAsset<TextAsset>(dllSignaturePath);
  // 5: the one domain, with the host's classes.
  appdomain = std::make_unique<ScriptDomain>();
  BindHost(*appdomain);
  // 6, 7: a copy of the bytes; the bundle goes with everything loaded from it.
  if (!asset) throw ScriptError("null reference: the bundle " + item->abFile + " has no asset " + assetName);
  const std::vector<std::uint8_t> module = asset->bytes();
  std::optional<std::vector<std::uint8_t>> signature;
  // A missing signature asset leaves the optional empty, which VerifyModule reports as an unsigned
  // module. The copy has to be taken before Unload(true) destroys the asset.
  if (signatureAsset) signature = signatureAsset->bytes();
  bundle->Unload(true);
  // The module runs nothing before its signature has been checked.
  VerifyModule(module, signature);
  // A valid signature does not lift this refusal. As the check comes second, unsigned bytecode is
  // reported as unsigned.
  if (!allowBytecode && IsBytecode(module)) {
    throw ScriptError(std::string("the code module ") + dllPath +
                      " is precompiled Lua bytecode: this player runs Lua source modules only "
                      "(bytecode needs a player built with HATCHWAY_ALLOW_BYTECODE=ON)");
  }
  // 8
  appdomain->LoadModule(module, "dll.bytes", allowBytecode);
  // 9
  RegisterDelegate();
  RegisterCrossBindingAdaptor(*appdomain);
  RegisterValueTypeBinder(*appdomain);
  RegisterRedirection(*appdomain);
  // 10
  const HostType* registry = HostTypes::Find(clrBindingsTypeName);
  // Without a registry the iterator is only a placeholder of the right type and must not be
  // compared, which is why the next line tests registry first.
  auto initialize = registry ? registry->domainStatics.find(clrBindingsInitialize) : decltype(registry->domainStatics)::const_iterator{};
  if (registry && initialize != registry->domainStatics.end()) {
    initialize->second(*appdomain);
  } else {
    // A missing binding registry does not stop the start; loading ends normally after the warning.
    Log::Warning("CLRBindings not exists");
  }
}

void ScriptRuntimeManager::Start(const std::string& startupFunc) {
  // 11, 12
  const auto dot = startupFunc.rfind('.');
  // Splitting at the last dot lets the type name contain dots itself: "Game.Main.Run" becomes type
  // "Game.Main" and method "Run". Without this check npos + 1 would wrap to 0 and both halves
  // would be the whole string.
  if (dot == std::string::npos) throw std::out_of_range("argument out of range: no \".\" in the start-up function " + startupFunc);
  appdomain->Invoke(std::string_view(startupFunc).substr(0, dot), std::string_view(startupFunc).substr(dot + 1));
}

void ScriptRuntimeManager::BindHost(ScriptDomain& domain) {
  WrapEngine(domain);
  WrapTask(domain);
  WrapUi(domain);
  WrapServices(domain);
  WrapResources(domain);
  WrapAds(domain);
  WrapConsent(domain);
  WrapStore(domain);
  WrapScriptComponents(domain);
  WrapTweens(domain);
  WrapListUtils(domain);
  WrapUiHelpers(domain);
  // Read anew for every domain, so an entry added later takes effect only in the next domain that
  // is bound.
  for (auto bind : hostBindings) bind(domain);
}

// Works on appdomain rather than on a parameter, so LoadDomain must have created the domain first.
// Adapters are registered by shape alone, while a convertor ties a host callback name to a shape.
// Several names may share one: EventCallback and TweenCallback both use void().
void ScriptRuntimeManager::RegisterDelegate() {
  ScriptDomain& d = *appdomain;
  // Adapters: the shapes of callbacks script code may hand to host code.
  for (const std::string& shape : {
           // The braced list has a single deduced element type, so the shapes written out as text
           // are wrapped in std::string to match what Shape returns.
           Shape<void(Vector2)>(), Shape<void(std::string)>(), Shape<void(ObjectPtr)>(), Shape<void(float)>(),
           Shape<void(bool)>(), Shape<float()>(), Shape<void(std::int32_t)>(), Shape<std::int32_t()>(),
           Shape<void(Color)>(), Shape<Color()>(), Shape<void(RewardedAdResult)>(),
           Shape<void(InterstitialAdResult)>(), std::string("Action<PointerEventData>"),
           std::string("Func<ScriptObject,ScriptObject,int>"), Shape<std::int32_t(ObjectPtr, ObjectPtr)>(),
           std::string("Action<Task>"), std::string("Action<FormError>"), std::string("Action<ConsentForm,FormError>"),
           std::string("Action<Product>")}) {
    d.RegisterDelegateAdapter(shape);
  }
  // Convertors: named host callback types and the shape each is made from.
  const std::pair<const char*, std::string> convertors[] = {
      {"EventCallback", Shape<void()>()},
      {kHostCallbackName<void(ObjectPtr)>, Shape<void(ObjectPtr)>()},
      {"EventCallback<Vector2>", Shape<void(Vector2)>()},
      {"EventCallback<string>", Shape<void(std::string)>()},
      {"TweenSetter<float>", Shape<void(float)>()},
      {"TweenGetter<float>", Shape<float()>()},
      {"TweenCallback", Shape<void()>()},
      {"TweenSetter<int>", Shape<void(std::int32_t)>()},
      {"TweenGetter<int>", Shape<std::int32_t()>()},
      {"TweenSetter<Color>", Shape<void(Color)>()},
      {"TweenGetter<Color>", Shape<Color()>()},
      {"Comparison<ScriptObject>", "Func<ScriptObject,ScriptObject,int>"},
      {"EventCallback<boolean>", Shape<void(bool)>()},
      {"Comparison<object>", Shape<std::int32_t(ObjectPtr, ObjectPtr)>()},
  };
  for (const auto& [hostCallback, shape] : convertors) d.RegisterDelegateConvertor(hostCallback, shape);
}

// The domain takes ownership, so each domain gets its own adaptor instances. AddComponent accepts
// a script type only if its host base is the one ComponentAdaptor names.
void ScriptRuntimeManager::RegisterCrossBindingAdaptor(ScriptDomain& domain) {
  domain.RegisterCrossBindingAdaptor(std::make_unique<ComponentAdaptor>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<RoutineAdaptor>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<StoreListenerAdapter>());
}

void ScriptRuntimeManager::RegisterValueTypeBinder(ScriptDomain& domain) {
  domain.RegisterValueTypeBinder(Vector2Binder());
  domain.RegisterValueTypeBinder(Vector3Binder());
  domain.RegisterValueTypeBinder(QuaternionBinder());
}

// Repeats the registrations of LoadDomain apart from the delegates, which need appdomain. A new
// kind of registration has to be added in both places to appear in the listing too.
void ScriptRuntimeManager::BindInterface(ScriptDomain& domain) {
  BindHost(domain);
  RegisterCrossBindingAdaptor(domain);
  RegisterValueTypeBinder(domain);
  RegisterRedirection(domain);
}

// Uses a temporary domain that loads no module, so it works before Init and leaves the running
// game alone. The call is qualified because the plain name would find this member function.
std::string ScriptRuntimeManager::LuaDefinitions() {
  ScriptDomain domain(ScriptDomain::Listing::On);
  BindInterface(domain);
  return hatchway::LuaDefinitions(*domain.api());
}

void ScriptRuntimeManager::RegisterRedirection(ScriptDomain& domain) {
  // The scene object's methods that take a component type: the forms with a script type are
  // ours, the forms with a host type name go on to the engine from inside them.
  const HostType& sceneObject = HostTypes::Of<SceneObject>();
  // A method has one redirection for both argument forms, so its signature text lists the two,
  // separated by a semicolon.
  domain.RegisterRedirection(sceneObject, "AddComponent", AddComponentRedirection,
                             "(typeName: string): Component; (scriptType: table): table");
  domain.RegisterRedirection(sceneObject, "GetComponent", GetComponentRedirection,
                             "(typeName: string): Component?; (scriptType: table): table?");
}

// Since hostBindings is emptied as well, the upper layers must add theirs again before the next
// Init.
void ScriptRuntimeManager::Reset() {
  appdomain.reset();
  modulePublicKey.reset();
  allowBytecode = HATCHWAY_ALLOW_BYTECODE;
  hostBindings.clear();
}

}  // namespace hatchway
