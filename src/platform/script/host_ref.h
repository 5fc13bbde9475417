#pragma once
// Host objects in script: a full userdata per push holding the object and its type record.
// Values handed around by shared pointer (assets, requests, results) are kept alive by script;
// scene objects and components belong to the scene and read as null once destroyed.
#include <memory>
#include <string>
#include <type_traits>

#include <lua.hpp>

#include "platform/core/object.h"
#include "platform/script/host_type.h"
#include "platform/script/script_error.h"

namespace hatchway {

class SceneObject;
class Component;

struct HostRef {
  const HostType* type = nullptr;
  std::shared_ptr<void> strong;
  std::weak_ptr<void> weak;
  void* ptr = nullptr;  // an Object*, or a SceneObject*
  bool (*gone)(const void* ptr) = nullptr;

  bool alive() const { return strong || (!weak.expired() && !(gone && gone(ptr))); }
};

// Pushes nil for null.
void PushObject(lua_State* L, const ObjectPtr& obj);
// As the host type given, for an object whose own class has no record (an implementation of an
// interface script code knows).
void PushObjectAs(lua_State* L, const ObjectPtr& obj, const HostType& type);
void PushComponent(lua_State* L, Component* c);
void PushSceneObject(lua_State* L, SceneObject* obj);

namespace detail {
// The __gc of host references: the runtime's own, set on their metatables, never a binding.
int CollectHostRef(lua_State* L);
}  // namespace detail
// Marks the metatable at the top as one of host references, which tells them from other userdata.
void MarkHostMetatable(lua_State* L);

// The host reference at idx, or null when the value there is not one.
HostRef* ToHostRef(lua_State* L, int idx);

// The object at idx as a T: null for nil or a destroyed object; throws ScriptError naming the
// expected type for anything else.
template <class T>
T* ToHost(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return nullptr;
  HostRef* ref = ToHostRef(L, idx);
  const HostType& want = HostTypes::Of<T>();
  if (!ref || !ref->type->IsA(want)) {
    throw ScriptError("bad argument #" + std::to_string(idx) + " (" + want.name + " expected, got " +
                      (ref ? ref->type->name : std::string(lua_typename(L, lua_type(L, idx)))) + ")");
  }
  if (!ref->alive()) return nullptr;
  if constexpr (std::is_base_of_v<Object, T>) {
    return dynamic_cast<T*>(static_cast<Object*>(ref->ptr));
  } else {
    return static_cast<T*>(ref->ptr);
  }
}

// As ToHost, but null is an error: the receiver of a method, a required argument.
template <class T>
T& CheckHost(lua_State* L, int idx) {
  if (T* p = ToHost<T>(L, idx)) return *p;
  throw ScriptError("null reference: " + HostTypes::Of<T>().name + " (argument #" + std::to_string(idx) +
                    ") is nil or destroyed");
}

// A shared pointer to the object ref holds, null when it is gone or not an Object.
ObjectPtr SharedObject(const HostRef& ref);

// The shared object at idx (an asset, a request), null for nil.
template <class T>
std::shared_ptr<T> ToShared(lua_State* L, int idx) {
  T* p = ToHost<T>(L, idx);
  if (!p) return nullptr;
  return std::shared_ptr<T>(SharedObject(*ToHostRef(L, idx)), p);
}

}  // namespace hatchway
