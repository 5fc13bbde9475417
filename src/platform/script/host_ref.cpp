/*
 * Wraps C++ objects in full userdata for Lua and finds them again from a stack slot. The push
 * functions turn null or destroyed objects into nil, choose a type record and hand a HostRef to
 * PushRef, which attaches the type's metatable. Shared objects fill the strong pointer; scene
 * objects and components fill the weak one and add a destroyed test. ToHostRef recognises the
 * userdata by a mark in its metatable.
 */
#include "platform/script/host_ref.h"

#include <new>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/script/script_class.h"

namespace hatchway {

namespace {

void PushRef(lua_State* L, HostRef ref) {
  const HostType& type = *ref.type;
  // Lua hands out raw memory, so the HostRef is constructed in place; CollectHostRef ends its
  // life.
  new (lua_newuserdatauv(L, sizeof(HostRef), 0)) HostRef(std::move(ref));
  PushTypeMetatable(L, type);
  lua_setmetatable(L, -2);
}

// Boxed plain values reach script as plain values.
bool PushBoxed(lua_State* L, const ObjectPtr& obj) {
  if (auto* b = Unbox<bool>(obj)) {
    lua_pushboolean(L, *b);
  } else if (auto* i = Unbox<std::int32_t>(obj)) {
    lua_pushinteger(L, *i);
  } else if (auto* f = Unbox<float>(obj)) {
    lua_pushnumber(L, *f);
  } else if (auto* s = Unbox<std::string>(obj)) {
    lua_pushlstring(L, s->data(), s->size());
  } else {
    return false;
  }
  return true;
}

}  // namespace

int detail::CollectHostRef(lua_State* L) {
  // Runs the destructor only, since Lua frees the block itself.
  static_cast<HostRef*>(lua_touserdata(L, 1))->~HostRef();
  return 0;
}

void PushObject(lua_State* L, const ObjectPtr& obj) {
  if (!obj) {
    lua_pushnil(L);
    return;
  }
  if (PushBoxed(L, obj)) return;
  const Object& o = *obj;
  const HostType* type = HostTypes::Of(typeid(o));
  if (!type) type = &HostTypes::Of<Object>();
  PushRef(L, HostRef{type, obj, {}, obj.get(), nullptr});
}

void PushObjectAs(lua_State* L, const ObjectPtr& obj, const HostType& type) {
  if (!obj) {
    lua_pushnil(L);
    return;
  }
  PushRef(L, HostRef{&type, obj, {}, obj.get(), nullptr});
}

void PushComponent(lua_State* L, Component* c) {
  if (!c || c->destroyed()) {
    lua_pushnil(L);
    return;
  }
  const Component& dynamic = *c;
  const HostType* type = HostTypes::Of(typeid(dynamic));
  if (!type) type = &HostTypes::Of<Component>();
  // The pointer was stored as an Object*, so it must come back through Object before the cast to
  // Component.
  auto gone = [](const void* p) { return static_cast<const Component*>(static_cast<const Object*>(p))->destroyed(); };
  PushRef(L, HostRef{type, nullptr, c->SharedFromThis(), static_cast<Object*>(c), gone});
}

void PushSceneObject(lua_State* L, SceneObject* obj) {
  if (!obj || obj->destroyed()) {
    lua_pushnil(L);
    return;
  }
  auto gone = [](const void* p) { return static_cast<const SceneObject*>(p)->destroyed(); };
  PushRef(L, HostRef{&HostTypes::Of<SceneObject>(), nullptr, obj->SharedFromThis(), obj, gone});
}

ObjectPtr SharedObject(const HostRef& ref) {
  // Without an Object type, ptr may be a SceneObject*, which must not be cast to Object.
  if (!ref.type->IsA(HostTypes::Of<Object>())) return nullptr;
  if (ref.strong) return ObjectPtr(ref.strong, static_cast<Object*>(ref.ptr));
  // Locked before alive() is asked, so the memory gone() reads cannot be freed meanwhile.
  auto locked = ref.weak.lock();
  if (!locked || !ref.alive()) return nullptr;
  return ObjectPtr(std::move(locked), static_cast<Object*>(ref.ptr));
}

namespace {
char hostMetatableMark;  // its address keys the mark
}  // namespace

void MarkHostMetatable(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, &hostMetatableMark);
}

HostRef* ToHostRef(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
  const bool ours = lua_rawgetp(L, -1, &hostMetatableMark) == LUA_TBOOLEAN;
  // Drops the mark and the metatable before idx is used again, so a negative idx still means the
  // same slot.
  lua_pop(L, 2);
  return ours ? static_cast<HostRef*>(lua_touserdata(L, idx)) : nullptr;
}

}  // namespace hatchway
