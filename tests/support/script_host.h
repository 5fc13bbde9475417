#pragma once
// The game code started the way the boot starts it: a module in a real bundle in the persistent
// folder, listed by the catalogue, signed with a key made for the test, and run by
// ScriptRuntimeManager::Init. Lua code can then be run in the domain.
#include <string>
#include <vector>

#include <lua.hpp>

#include "support/res_engine.h"
#include "support/signing_key.h"

namespace hatchway::test {

class ScriptHost {
 public:
  enum class Signature { Good, Missing, OtherKey, OtherBytes };

  explicit ScriptHost(EngineParts parts = {});
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Writes code.ab holding the module (and its signature as asked) and builds the catalogue.
  void Catalogue(const std::string& module, Signature signature = Signature::Good);
  // Catalogue, then ScriptRuntimeManager::Init(startupFunc).
  void Start(const std::string& module, const std::string& startupFunc = "MainManager.Init");

  // Runs Lua code in the domain; the error message, or "" when it ran.
  std::string Run(const std::string& code);
  // The value of a Lua expression as tostring gives it, or "error: " and the message.
  std::string Eval(const std::string& expr);
  lua_State* L() const;

  std::string Sign(const std::string& bytes) const;
  std::string otherKeyPem() const { return otherPublicPem_; }

  ResEngine res;

 private:
  SigningKey key_;
  std::string otherPublicPem_;
};

}  // namespace hatchway::test
