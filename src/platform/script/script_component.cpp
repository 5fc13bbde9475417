/*
 * Passes a host component's lifecycle calls on to a Lua object and duplicates that object when the
 * component is cloned. SetScriptObject has to come first: it resolves the hooks once, and until
 * then the calls return without effect. Clone fills a new table and sends it through the same
 * SetScriptObject.
 */
#include "platform/script/script_component.h"

#include "platform/script/host_ref.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_delegate.h"

namespace hatchway {

namespace {

std::unique_ptr<ScriptRef> LookUp(const ScriptObject& obj, const char* name) {
  lua_State* L = obj.PushMethod(name);
  if (!L) return nullptr;
  auto ref = std::make_unique<ScriptRef>(L, -1);
  lua_pop(L, 1);
  return ref;
}

}  // namespace

void ScriptComponent::SetScriptObject(std::shared_ptr<ScriptObject> instance, DomainHandle appdomain) {
  if (instance_ || !instance) return;
  instance_ = std::move(instance);
  appdomain_ = std::move(appdomain);
  awake_ = LookUp(*instance_, "Awake");
  start_ = LookUp(*instance_, "Start");
  update_ = LookUp(*instance_, "Update");
  fixedUpdate_ = LookUp(*instance_, "FixedUpdate");
}

void ScriptComponent::Awake() {
  if (!instance_ || scriptAwoken_) return;
  scriptAwoken_ = true;
  Call(awake_);
}

void ScriptComponent::Call(const std::unique_ptr<ScriptRef>& hook) const {
  if (!hook || !appdomain_) return;
  lua_State* L = hook->Push();
  if (!L) return;
  // The hook is already on the stack, so it has to come off again when there is no self to pass.
  if (!instance_->Push()) {
    lua_pop(L, 1);
    return;
  }
  if (!ProtectedCall(L, 1, 0)) detail::ReportScriptError(L);
}

std::shared_ptr<Component> ScriptComponent::Clone() const {
  auto copy = std::make_shared<ScriptComponent>();
  copy->enabled = enabled;
  if (!instance_ || !appdomain_) return copy;
  lua_State* L = instance_->Push();
  if (!L) return copy;
  const int original = lua_gettop(L);
  lua_newtable(L);
  if (lua_getmetatable(L, original)) lua_setmetatable(L, -2);
  lua_pushnil(L);
  while (lua_next(L, original)) {
    // lua_next needs the key on top for its next step, so a second copy goes under the value and
    // lua_rawset uses that one up.
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
  copy->SetScriptObject(std::make_shared<ScriptObject>(L, -1), appdomain_);
  PushComponent(L, copy.get());
  SetHostCounterpart(L, -2);
  lua_settop(L, original - 1);
  return copy;
}

}  // namespace hatchway
