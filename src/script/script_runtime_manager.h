#pragma once
// Starts the game code: takes the module out of its bundle, checks its signature, loads it into
// the one script runtime domain of the process, registers what the module needs of the host and
// calls its start-up function. Static, main thread only, once per run (a development build may
// reload it, see Reload).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/script/script_domain.h"

namespace hatchway {

class ScriptRuntimeManager {
 public:
  ScriptRuntimeManager() = delete;

  static constexpr const char* dllPath = "Assets/Resources/dll.bytes";
  static constexpr const char* dllSignaturePath = "Assets/Resources/dll.bytes.sig";
  // Full type name under which the host's types are searched for the generated binding registry,
  // and the name of its static operation that takes the domain.
  static inline std::string clrBindingsTypeName = "Hatchway.Generated.CLRBindings";
  static constexpr const char* clrBindingsInitialize = "Initialize";

  // The Ed25519 public key (PEM) the module must be signed for; nullopt means the one the player
  // was built with (HATCHWAY_MODULE_PUBLIC_KEY).
  static inline std::optional<std::string> modulePublicKey;
  // modulePublicKey, or the build's. The bundle hash list is signed with the same key.
  static std::string ModulePublicKey();
  // Whether a signed module may be precompiled bytecode: a signature says who made a module, not
  // that its bytecode is sound, and Lua does not check bytecode. The build setting
  // HATCHWAY_ALLOW_BYTECODE (off by default).
  static bool allowBytecode;
  // Host bindings of the layers above this one (launch binds Main and Loading), bound into the
  // domain when it is created, after the lower layers' own.
  static inline std::vector<void (*)(ScriptDomain&)> hostBindings;

  // Every failure is raised to the caller, the boot routine; see the order in the .cpp.
  static void Init(const std::string& startupFunc);
  // Development builds: the game code again from the catalogue as it now stands, in a fresh
  // domain. The new module is loaded and its body run, then beforeStart (false refuses), and
  // only then does the new domain replace the running one and its start-up function run. A
  // failure up to there raises and leaves the running domain in place.
  static void Reload(const std::string& startupFunc, const std::function<bool()>& beforeStart);

  // Binds into domain all that Init gives the game code: the host's classes, the cross-binding
  // adaptors, the value types and the redirections. For listing the interface (ScriptDomain::api).
  static void BindInterface(ScriptDomain& domain);
  // The editors' type definitions of that interface (lua_definitions.h).
  static std::string LuaDefinitions();

  static void RegisterCrossBindingAdaptor(ScriptDomain& domain);
  static void RegisterValueTypeBinder(ScriptDomain& domain);

  // The runtime domain; null until Init has created it.
  static ScriptDomain* domain() { return appdomain.get(); }

  // Back to the state at class initialisation: the domain goes, with every script callback
  // still held by host code (tests).
  static void Reset();

 private:
  // Steps up to the start-up function: the module verified and loaded into a new domain.
  static void LoadDomain();
  static void Start(const std::string& startupFunc);
  static void RegisterDelegate();
  static void RegisterRedirection(ScriptDomain& domain);
  static void BindHost(ScriptDomain& domain);

  static inline std::unique_ptr<ScriptDomain> appdomain;
};

}  // namespace hatchway
