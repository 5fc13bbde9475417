/*
 * Packs a Lua module and its signature into a bundle, registers that bundle with ResManager and
 * lets ScriptRuntimeManager start it. Catalogue has to come before Init, as in Start; Run and Eval
 * work on the domain's Lua state, so they come after both.
 */
#include "support/script_host.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/script/lua_boundary.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"
#include "support/zip_bundle.h"

namespace hatchway::test {

ScriptHost::ScriptHost(EngineParts parts) : res(std::move(parts)) {
  ScriptRuntimeManager::Reset();
  // The private half goes with the temporary, so nothing here can sign for this key.
  otherPublicPem_ = SigningKey().publicPem();
  ScriptRuntimeManager::modulePublicKey = key_.publicPem();
}

// Runs before the members are destroyed, so the engine in res still exists during the reset.
ScriptHost::~ScriptHost() { ScriptRuntimeManager::Reset(); }

std::string ScriptHost::Sign(const std::string& bytes) const { return key_.Sign(bytes); }

void ScriptHost::Catalogue(const std::string& module, Signature signature) {
  BundleEntries entries{{ScriptRuntimeManager::dllPath, module}};
  switch (signature) {
    case Signature::Good: entries.emplace_back(ScriptRuntimeManager::dllSignaturePath, Sign(module)); break;
    case Signature::Missing: break;
    case Signature::OtherKey:
      // The signature is still made with key_; the public key is what changes, and this call does
      // not put it back.
      ScriptRuntimeManager::modulePublicKey = otherPublicPem_;
      entries.emplace_back(ScriptRuntimeManager::dllSignaturePath, Sign(module));
      break;
    case Signature::OtherBytes: entries.emplace_back(ScriptRuntimeManager::dllSignaturePath, Sign(module + " ")); break;
  }
  WriteBundle(res.persistent() / "code.ab", entries);
  const std::vector<std::string> lines = {"code.ab", ScriptRuntimeManager::dllPath, "100", "0", ""};
  if (!ResManager::PrepareForAb("http://127.0.0.1:9", lines, {})) throw std::runtime_error("catalogue refused");
}

void ScriptHost::Start(const std::string& module, const std::string& startupFunc) {
  Catalogue(module);
  ScriptRuntimeManager::Init(startupFunc);
}

lua_State* ScriptHost::L() const { return ScriptRuntimeManager::domain()->state(); }

std::string ScriptHost::Run(const std::string& code) {
  lua_State* L = this->L();
  StackCheck check(L);
  // "t" accepts source text and refuses precompiled chunks. A failed load skips the call, and
  // either failure leaves its error object on top of the stack.
  if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK || !ProtectedCall(L, 0, 0)) {
    const char* text = lua_tostring(L, -1);
    std::string message = text ? text : "(error object is not a string)";
    lua_pop(L, 1);
    return message;
  }
  return "";
}

std::string ScriptHost::Eval(const std::string& expr) {
  // Run keeps no results, so the value travels through a global that the next Eval overwrites:
  // Eval("1 + 1") gives "2".
  const std::string error = Run("__result = tostring(" + expr + ")");
  if (!error.empty()) return "error: " + error;
  lua_State* L = this->L();
  lua_getglobal(L, "__result");
  std::string value = lua_tostring(L, -1);
  lua_pop(L, 1);
  return value;
}

}  // namespace hatchway::test
