/*
 * Binds the engine to the script side: static tables for time and scene objects, and instance
 * members for scene objects, components and transforms. The small functions in the unnamed
 * namespace adapt engine calls to the shapes the binding templates take, while those with a
 * lua_State parameter read their arguments from the Lua stack themselves. WrapEngine makes the
 * registrations, a base type before the types derived from it, because a derived type is
 * registered with a pointer to its base. FindHostComponent does the work behind the script's
 * GetComponent and can be called from C++ as well.
 */
#include "platform/engine/wrap_engine.h"

#include "platform/bundle/prefab_asset.h"
#include "platform/engine/prefab_instance.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_domain.h"

namespace hatchway {

namespace {

int GetComponent(lua_State* L) {
  auto& obj = CheckHost<SceneObject>(L, 1);
  // A name that is no host type ends in the ScriptError of FindHostComponent; a known type without
  // a match hands null to PushComponent.
  PushComponent(L, FindHostComponent(obj, Check<std::string>(L, 2)));
  return 1;
}

SceneObject* Find(std::string name) { return SceneObject::Find(name); }
SceneObject* Create(std::string name) { return SceneObject::Create(std::move(name)); }
void DestroyObject(SceneObject* obj) {
  // A null object makes the call a no-op, here and in DontDestroyOnLoad.
  if (obj) SceneObject::Destroy(obj);
}
void DontDestroyOnLoad(SceneObject* obj) {
  if (obj) SceneObject::DontDestroyOnLoad(obj);
}
// Instantiate(original [, parent]): a copy of a scene object, or a loaded prefab made into scene
// objects; under parent, or a root.
int Instantiate(lua_State* L) {
  // Null can mean that no parent was given or that the one given is gone. The next line tells them
  // apart: none or nil makes a root, while a dead parent is refused instead of quietly making a
  // root.
  Transform* parent = ToHost<Transform>(L, 2);
  if (!parent && !lua_isnoneornil(L, 2)) throw ScriptError("null reference: SceneObject.Instantiate under a destroyed parent");
  // The type of the host reference picks the path: a scene object is copied, and everything else
  // has to pass as a PrefabAsset.
  const HostRef* ref = ToHostRef(L, 1);
  if (ref && ref->type->IsA(HostTypes::Of<SceneObject>())) {
    PushSceneObject(L, SceneObject::Instantiate(CheckHost<SceneObject>(L, 1), parent));
    return 1;
  }
  PushSceneObject(L, InstantiatePrefab(CheckHost<PrefabAsset>(L, 1), parent));
  return 1;
}

std::string GetName(SceneObject& obj) { return obj.name; }
void SetName(SceneObject& obj, std::string name) { obj.name = std::move(name); }

// The value at 3, as static setters get it.
int SetTimeScale(lua_State* L) {
  // Narrowed to float only after ValidTimeScale has accepted it, so a refused value leaves the
  // time scale as it was.
  const double scale = Check<double>(L, 3);
  if (!Time::ValidTimeScale(scale)) ThrowBadArgument(L, 3, "finite time scale of 0 or more");
  Time::SetTimeScale(static_cast<float>(scale));
  return 0;
}

Vector3 Position(Transform& t) { return t.position(); }
void SetPosition(Transform& t, Vector3 v) { t.SetPosition(v); }
// A pointer to the member function would lose its default argument and ask scripts for two values.
// Called this way, worldPositionStays is true and the child keeps its world position.
void SetParent(Transform& t, Transform* parent) { t.SetParent(parent); }
Transform* FindChild(Transform& t, std::string path) { return t.Find(path); }

}  // namespace

// Tests the run-time type of each component against the wanted one, in the order obj keeps them. A
// search for Transform therefore also finds a RectTransform, which is registered with Transform as
// its base.
Component* FindHostComponent(const SceneObject& obj, const std::string& typeName) {
  const HostType* want = HostTypes::Find(typeName);
  if (!want) throw ScriptError("GetComponent: no host type named " + typeName);
  for (const auto& c : obj.components()) {
    const Component& dynamic = *c;
    const HostType* type = HostTypes::Of(typeid(dynamic));
    // Such a component still answers a search for Component, but not one for a narrower type.
    if (!type) type = &HostTypes::Of<Component>();  // a class script code cannot name
    if (!c->destroyed() && type->IsA(*want)) return c.get();
  }
  return nullptr;
}

void WrapEngine(ScriptDomain& domain) {
  // Only timeScale has a setter; the other values are registered with a getter alone.
  ScriptClass::Static(domain, "Time")
      .Property("time", StaticGetter<&Time::time>)
      .Property("unscaledTime", StaticGetter<&Time::unscaledTime>)
      .Property("deltaTime", StaticGetter<&Time::deltaTime>)
      .Property("unscaledDeltaTime", StaticGetter<&Time::unscaledDeltaTime>)
      .Property("frameCount", StaticGetter<&Time::frameCount>)
      .Property("timeScale", StaticGetter<&Time::timeScale>, Bound<SetTimeScale>);

  ScriptClass::Static(domain, "SceneObject")
      .Method("Find", HostFunction<&Find>, "nameOrPath")
      .Method("Create", HostFunction<&Create>, "name")
      .Method("Instantiate", Bound<Instantiate>, "(original: SceneObject|Prefab, parent?: Transform): SceneObject?")
      .Method("Destroy", HostFunction<&DestroyObject>)
      .Method("DontDestroyOnLoad", HostFunction<&DontDestroyOnLoad>);
  ScriptClass::Instance(domain, HostTypes::Of<SceneObject>())
      .Property("name", HostFunction<&GetName>, HostSetterFunction<&SetName>)
      .Property("activeSelf", HostMethod<&SceneObject::activeSelf>)
      .Property("activeInHierarchy", HostMethod<&SceneObject::activeInHierarchy>)
      .Property("transform", HostMethod<&SceneObject::transform>)
      .Method("SetActive", HostMethod<&SceneObject::SetActive>, "active")
      .Method("GetComponent", Bound<GetComponent>, "(typeName: string): Component?");

  ScriptClass::Instance(domain, HostTypes::Of<Component>())
      .Property("gameObject", HostMethod<&Component::gameObject>)
      .Property("transform", HostMethod<&Component::transform>)
      .Property("name", HostMethod<&Component::name>)
      .Property("isActiveAndEnabled", HostMethod<&Component::isActiveAndEnabled>)
      .Property("enabled", HostGetter<&Component::enabled>, HostSetter<&Component::enabled>);

  // Transform goes first because RectTransform takes the address of its HostType as base, the link
  // that IsA follows.
  const HostType& transform = HostTypes::Register<Transform>("Transform", &HostTypes::Of<Component>());
  HostTypes::Register<RectTransform>("RectTransform", &transform);
  // The local values are bound straight to the fields, while position goes through the methods
  // that work in world space.
  ScriptClass::Instance(domain, transform)
      .Property("localPosition", HostGetter<&Transform::localPosition>, HostSetter<&Transform::localPosition>)
      .Property("localRotation", HostGetter<&Transform::localRotation>, HostSetter<&Transform::localRotation>)
      .Property("localScale", HostGetter<&Transform::localScale>, HostSetter<&Transform::localScale>)
      .Property("position", HostFunction<&Position>, HostSetterFunction<&SetPosition>)
      .Property("rotation", HostMethod<&Transform::rotation>)
      .Property("parent", HostMethod<&Transform::parent>)
      .Property("childCount", HostMethod<&Transform::childCount>)
      .Method("GetChild", HostMethod<&Transform::GetChild>, "index")
      .Method("Find", HostFunction<&FindChild>, "path")
      .Method("SetParent", HostFunction<&SetParent>, "parent")
      .Method("SetAsLastSibling", HostMethod<&Transform::SetAsLastSibling>);
}

}  // namespace hatchway
