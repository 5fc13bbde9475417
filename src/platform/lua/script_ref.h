#pragma once
// A Lua value held from C++ through the registry: released when the last holder lets go, and
// dead (it pushes nothing) once its domain has gone.
#include <memory>

#include <lua.hpp>

namespace hatchway {

struct ScriptCore;

class ScriptRef {
 public:
  // Holds the value at idx of L, a thread of the domain's state.
  ScriptRef(lua_State* L, int idx);
  ~ScriptRef();
  ScriptRef(const ScriptRef&) = delete;
  ScriptRef& operator=(const ScriptRef&) = delete;

  // Pushes the value onto the domain's main stack and returns that stack; null when the domain
  // has gone (nothing pushed).
  lua_State* Push() const;
  bool alive() const { return !core_.expired(); }

 private:
  std::weak_ptr<ScriptCore> core_;
  int ref_;
};

}  // namespace hatchway
