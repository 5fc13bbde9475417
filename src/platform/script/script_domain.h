#pragma once
// The script runtime: one Lua 5.4 state on the main thread, sandboxed, into which the game code
// module is loaded and through which its static methods are invoked by name. Types are global
// tables, dotted type names nested tables (`Game.UI.Menu.Open` is method Open of Game.UI.Menu).
//
// What the runtime cannot know by itself is registered on it: delegate adapters (shapes of
// callbacks) and convertors (named host callback types), cross-binding adaptors (host base types
// a script may derive from) and value-type binders (values copied rather than referenced).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "platform/core/object.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/memory_cap.h"
#include "platform/script/script_api.h"

namespace hatchway {

class ScriptDomain;
class ScriptObject;
struct HostType;

struct ScriptCore {
  explicit ScriptCore(std::size_t memoryLimit);
  ~ScriptCore();
  ScriptCore(const ScriptCore&) = delete;
  ScriptCore& operator=(const ScriptCore&) = delete;
  MemoryCap memory;
  lua_State* L;
};

// A host base type that script code may derive from, with what makes the host-side adaptor.
class CrossBindingAdaptor {
 public:
  virtual ~CrossBindingAdaptor() = default;
  virtual const char* baseType() const = 0;
  // The host-side counterpart of a script object whose type derives from baseType; null where
  // the host makes it itself (components are attached by the engine).
  virtual ObjectPtr CreateObject(ScriptDomain&, std::shared_ptr<ScriptObject>) const {
    return nullptr;
  }
};

// Lets the runtime copy one of the engine's value types in and out as a plain value.
class ValueTypeBinder {
 public:
  virtual ~ValueTypeBinder() = default;
  virtual const char* typeName() const = 0;
  // Lua source returning the value type's class table (its metatable, with its operations).
  virtual const char* source() const = 0;
  // Host functions the class table needs, set on it before it is handed back.
  virtual void Bind(class ScriptDomain&) const {}
  // The value's fields, one letter each ("xy"), for listing the interface.
  virtual const char* fields() const { return ""; }
};

class ScriptDomain {
 public:
  // Listing::On also lists every class and member registered (for the editors' type definitions
  // and the reference's check); a domain that boots the game lists nothing. memoryLimit: bytes
  // the state may hold (memory_cap.h).
  enum class Listing { Off, On };
  explicit ScriptDomain(Listing listing = Listing::Off, std::size_t memoryLimit = DefaultScriptMemoryLimit());
  ~ScriptDomain();
  ScriptDomain(const ScriptDomain&) = delete;
  ScriptDomain& operator=(const ScriptDomain&) = delete;

  // The domain whose state (or a coroutine of it) L is.
  static ScriptDomain& From(lua_State* L);
  lua_State* state() const { return core_->L; }
  // The listing; null unless made with Listing::On.
  ScriptApi* api() const { return api_.get(); }
  std::weak_ptr<ScriptCore> core() const { return core_; }

  // Compiles a code module from bytes: Lua source, or also precompiled bytecode when
  // allowBytecode (only for a module whose signature has been checked). Throws ScriptError with
  // the compiler's message. The module's body runs before the first Invoke.
  void LoadModule(std::span<const std::uint8_t> bytes, const std::string& name, bool allowBytecode);
  // Runs the static method of that type taking no parameters to its end. False when the type or
  // such a method does not exist (nothing runs). Throws ScriptError, with the Lua traceback, when
  // the module's body or the method raises an error.
  bool Invoke(std::string_view type, std::string_view method);

  // Runs the bodies of the modules loaded since the last run (Invoke does it first); throws
  // ScriptError with the traceback when one raises.
  void RunPendingModules();

  // The global table of that dotted name, made on the way where missing; pushed.
  void PushGlobalTable(std::string_view dottedName);
  // Pushes the value at that dotted path and returns its type; LUA_TNIL (nil pushed) when a
  // step is missing or not a table.
  int PushGlobalPath(std::string_view dottedName);

  void RegisterDelegateAdapter(const std::string& shape) { adapters_.insert(shape); }
  void RegisterDelegateConvertor(const std::string& hostCallback, const std::string& shape) {
    convertors_[hostCallback] = shape;
  }
  bool HasDelegateAdapter(const std::string& shape) const { return shape == "Action" || adapters_.count(shape); }
  // The shape a named host callback type is made from, or null.
  const std::string* DelegateConvertor(const std::string& hostCallback) const;

  void RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor);
  const CrossBindingAdaptor* FindCrossBindingAdaptor(std::string_view baseType) const;

  void RegisterValueTypeBinder(const ValueTypeBinder& binder);

  // Sends script calls of an instance method of a host type to f (already wrapped). The first
  // redirection registered for a method wins; later ones for it are ignored. The declaration
  // describes it as ScriptClass::Method's does.
  void RegisterRedirection(const HostType& type, const char* method, HostBinding f,
                           const char* declaration = nullptr);

 private:
  std::shared_ptr<ScriptCore> core_;
  std::set<std::string> adapters_;
  std::map<std::string, std::string> convertors_;
  std::map<std::string, std::unique_ptr<CrossBindingAdaptor>, std::less<>> crossBindings_;
  std::set<std::pair<const HostType*, std::string>> redirected_;
  int pendingModules_ = LUA_NOREF;
  std::unique_ptr<ScriptApi> api_;  // registry ref of the list of compiled module bodies not run yet
};

}  // namespace hatchway
