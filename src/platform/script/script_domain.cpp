/*
 * Owns a Lua state with a memory limit, loads script modules into it and gives host code ways to
 * call and extend it. LoadModule only compiles a chunk and queues it; RunPendingModules runs the
 * queue in load order and turns the string-keyed fields of returned tables into globals. Invoke
 * drains that queue before it looks its target up. The registering methods write to the Lua side
 * and, when listing is on, to the ScriptApi as well.
 */
#include "platform/script/script_domain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/script/call_budget.h"
#include "platform/script/host_type.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/sandbox.h"
#include "platform/script/script_class.h"
#include "platform/script/script_object.h"
#include "platform/script/script_error.h"
#include "platform/script/script_value.h"
#include "platform/script/value_types.h"

namespace hatchway {

namespace {

// The functions a value type's source defines (`function V.Lerp(a, b, t)`), for listing: a
// parameter named after a field, or t or s, is a number; the others are values of the type.
void ListValueType(ScriptApi& api, const ValueTypeBinder& binder) {
  const std::string type = binder.typeName();
  const std::string fields = binder.fields();
  ApiClass& listed = api.Class(type);
  listed.global = true;
  for (char field : fields) {
    api.Add(type, {.kind = ApiMember::Kind::Property, .name = std::string(1, field), .onInstance = true,
                   .writable = true, .declaration = "number"});
  }
  const std::string_view source = binder.source();
  for (std::size_t at = source.find("\nfunction "); at != std::string_view::npos; at = source.find("\nfunction ", at + 1)) {
    const std::size_t dot = source.find('.', at), open = source.find('(', at), close = source.find(')', at);
    // Skips a definition with no dot before its parameter list, such as a local helper's or one
    // written with a colon; the dot found may belong to later text.
    if (dot == std::string_view::npos || open == std::string_view::npos || close == std::string_view::npos || dot > open) continue;
    // With the type V and the fields "xyz", `function V.Lerp(a, b, t)` becomes "(a: V, b: V, t:
    // number)".
    std::string declaration = "(";
    std::string_view params = source.substr(open + 1, close - open - 1);
    while (!params.empty()) {
      const std::size_t comma = std::min(params.find(','), params.size());
      std::string_view param = params.substr(0, comma);
      while (!param.empty() && param.front() == ' ') param.remove_prefix(1);
      const bool number = param == "t" || param == "s" || (param.size() == 1 && fields.find(param[0]) != std::string::npos);
      declaration += (declaration.size() > 1 ? ", " : "") + std::string(param) + ": " + (number ? "number" : type);
      // The last parameter has no comma after it, so the step is capped at what is left and the
      // loop ends on an empty view.
      params.remove_prefix(std::min(comma + 1, params.size()));
    }
    api.Add(type, {.kind = ApiMember::Kind::Method, .name = std::string(source.substr(dot + 1, open - dot - 1)),
                   .declaration = declaration + ")"});
  }
}

std::string PopMessage(lua_State* L) {
  const char* text = lua_tostring(L, -1);
  // Copied before the pop, after which Lua may collect the string.
  std::string message = text ? text : "(error object is not a string)";
  lua_pop(L, 1);
  return message;
}

// Calls step with each dot-separated part of name, in order.
template <class Step>
void ForEachPart(std::string_view name, Step step) {
  // "A.B" gives "A", then "B"; an empty name still gives one empty part.
  for (std::size_t from = 0;;) {
    const std::size_t dot = name.find('.', from);
    step(name.substr(from, dot == std::string_view::npos ? dot : dot - from));
    if (dot == std::string_view::npos) return;
    from = dot + 1;
  }
}

}  // namespace

ScriptCore::ScriptCore(std::size_t memoryLimit) : memory(memoryLimit), L(lua_newstate(&MemoryCap::Alloc, &memory)) {
  // Throwing here means the destructor does not run, so lua_close never sees a null state.
  if (!L) throw ScriptError("cannot create the script runtime: out of memory");
  lua_atpanic(L, [](lua_State* state) {
    std::fprintf(stderr, "unprotected error in the script runtime: %s\n", lua_tostring(state, -1));
    return 0;
  });
  WatchScriptCalls(L);
}

// The destructor's body runs before the members go, so the memory cap is still there while Lua
// frees its blocks through it.
ScriptCore::~ScriptCore() { lua_close(L); }

ScriptDomain::ScriptDomain(Listing listing, std::size_t memoryLimit) {
  // Made before the first registration below, which would otherwise be missing from the listing.
  if (listing == Listing::On) api_ = std::make_unique<ScriptApi>();
  core_ = std::make_shared<ScriptCore>(memoryLimit);
  lua_State* L = core_->L;
  *static_cast<ScriptDomain**>(lua_getextraspace(L)) = this;
  HostTypes::Register<Object>("Object");
  HostTypes::Register<Component>("Component", &HostTypes::Of<Object>());
  HostTypes::Register<SceneObject>("SceneObject");
  // Run as a protected call so that an error during setup becomes a ScriptError instead of
  // reaching the panic handler.
  lua_pushcfunction(L, OpenSandbox);
  if (!ProtectedCall(L, 0, 0)) throw ScriptError("cannot set the script runtime up: " + PopMessage(L));
  lua_newtable(L);
  pendingModules_ = luaL_ref(L, LUA_REGISTRYINDEX);
  RegisterValueTypeBinder(ColorBinder());
}

ScriptDomain::~ScriptDomain() = default;

// Lua copies the main thread's extra space into each new coroutine, so this works on a coroutine's
// state too. The domain must stay at the address its constructor stored.
ScriptDomain& ScriptDomain::From(lua_State* L) { return **static_cast<ScriptDomain**>(lua_getextraspace(L)); }

void ScriptDomain::LoadModule(std::span<const std::uint8_t> bytes, const std::string& name, bool allowBytecode) {
  lua_State* L = state();
  // The leading "=" makes Lua show the name as it is in messages, not as a quoted piece of source.
  const std::string chunkName = "=" + name;
  if (luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str(),
                       allowBytecode ? "bt" : "t") != LUA_OK) {
    throw ScriptError("cannot load the code module " + name + ": " + PopMessage(L));
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, pendingModules_);
  lua_insert(L, -2);
  // Appends at the end: with two modules waiting, the new one goes to index 3.
  lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2) + 1));
  lua_pop(L, 1);
}

void ScriptDomain::RunPendingModules() {
  lua_State* L = state();
  StackCheck check(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, pendingModules_);
  const int pending = lua_gettop(L);
  const lua_Unsigned count = lua_rawlen(L, pending);
  if (count == 0) {
    lua_pop(L, 1);
    return;
  }
  // Each body runs once, also when one of them fails.
  lua_newtable(L);
  // The list being run stays on the stack, so a module loaded by one of the bodies lands in the
  // new list and waits for the next run. After a failure the bodies behind the failed one are
  // dropped.
  lua_rawseti(L, LUA_REGISTRYINDEX, pendingModules_);
  for (lua_Unsigned i = 1; i <= count; ++i) {
    lua_rawgeti(L, pending, static_cast<lua_Integer>(i));
    if (!ProtectedCall(L, 0, 1)) {
      std::string message = PopMessage(L);
      lua_pop(L, 1);
      throw ScriptError(std::move(message));
    }
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_pushnil(L);
      while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
          lua_pushglobaltable(L);
          // Both copies come from -3: first the key, then, with the key's copy pushed on top, the
          // value. The original key stays for lua_next.
          lua_pushvalue(L, -3);
          lua_pushvalue(L, -3);
          lua_rawset(L, -3);
          lua_pop(L, 1);
        }
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// Returns false when the type or method is not found or the method declares parameters; an error
// in a pending module or in the method itself is thrown as ScriptError.
bool ScriptDomain::Invoke(std::string_view type, std::string_view method) {
  RunPendingModules();
  lua_State* L = state();
  StackCheck check(L);
  if (PushGlobalPath(type) != LUA_TTABLE) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushlstring(L, method.data(), method.size());
  if (lua_rawget(L, -2) != LUA_TFUNCTION) {
    lua_pop(L, 2);
    return false;
  }
  lua_Debug info;
  // lua_getinfo with ">" pops the function it examines, so it gets a copy and the original is left
  // to call. `function T:Run()` has one parameter, self, and is refused; `function T.Run(...)`
  // counts as zero and runs.
  lua_pushvalue(L, -1);
  lua_getinfo(L, ">u", &info);
  if (info.nparams != 0) {
    lua_pop(L, 2);
    return false;
  }
  const bool ran = ProtectedCall(L, 0, 0);
  std::string message = ran ? std::string() : PopMessage(L);
  lua_pop(L, 1);
  if (!ran) throw ScriptError(std::move(message));
  return true;
}

// Leaves exactly one value on the stack, whatever the path. Once a part is not a table, the parts
// after it give nil: with A.B a number, "A.B.C" ends as nil.
int ScriptDomain::PushGlobalPath(std::string_view dottedName) {
  lua_State* L = state();
  lua_pushglobaltable(L);
  ForEachPart(dottedName, [L](std::string_view part) {
    if (lua_type(L, -1) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_pushnil(L);
      return;
    }
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
  });
  return lua_type(L, -1);
}

void ScriptDomain::PushGlobalTable(std::string_view dottedName) {
  lua_State* L = state();
  lua_pushglobaltable(L);
  ForEachPart(dottedName, [L](std::string_view part) {
    lua_pushlstring(L, part.data(), part.size());
    // Any value that is not a table is replaced by a new one, so a global number of that name is
    // lost.
    if (lua_rawget(L, -2) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
  });
}

const std::string* ScriptDomain::DelegateConvertor(const std::string& hostCallback) const {
  auto it = convertors_.find(hostCallback);
  return it == convertors_.end() ? nullptr : &it->second;
}

void ScriptDomain::RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor) {
  DeclareHostBase(state(), *adaptor);
  if (api_) api_->Class(adaptor->baseType()).global = true;
  std::string base = adaptor->baseType();
  // A second adaptor for the same base type destroys the first, so a pointer from
  // FindCrossBindingAdaptor must not be kept across such a registration.
  crossBindings_[std::move(base)] = std::move(adaptor);
}

const CrossBindingAdaptor* ScriptDomain::FindCrossBindingAdaptor(std::string_view baseType) const {
  auto it = crossBindings_.find(baseType);
  return it == crossBindings_.end() ? nullptr : it->second.get();
}

void ScriptDomain::RegisterRedirection(const HostType& type, const char* method, HostBinding f,
                                       const char* declaration) {
  // The first redirection of a method stays and later ones are ignored, whereas
  // ScriptClass::Method by itself would replace the earlier function.
  if (!redirected_.emplace(&type, method).second) return;
  ScriptClass::Instance(*this, type).Method(method, f, declaration);
}

void ScriptDomain::RegisterValueTypeBinder(const ValueTypeBinder& binder) {
  lua_State* L = state();
  StackCheck check(L);
  const char* source = binder.source();
  const std::string name = binder.typeName();
  if (luaL_loadbufferx(L, source, std::strlen(source), ("=" + name).c_str(), "t") != LUA_OK ||
      !ProtectedCall(L, 0, 1) || lua_type(L, -1) != LUA_TTABLE) {
    // Whichever check failed, one value is on top: the error message, or the result that was not a
    // table. A source that returns nothing is reported as "(error object is not a string)".
    throw ScriptError("cannot register the value type " + name + ": " + PopMessage(L));
  }
  // The same table is kept under a registry key and as a global, so host code can still find it if
  // a script reassigns the global.
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, ValueTypeKey(name.c_str()).c_str());
  lua_setglobal(L, name.c_str());
  if (api_) ListValueType(*api_, binder);
  // Bind comes last, when the type's table can already be found under both names.
  binder.Bind(*this);
}

}  // namespace hatchway
