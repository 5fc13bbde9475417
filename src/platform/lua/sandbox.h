#pragma once
// What game code may use: the base library without file access, coroutine, table, string,
// math, utf8 and the clock functions of os. `load` takes text only, `require` finds only what
// the module itself put in package.preload or package.loaded, and `print` writes an
// information line to the log. The game code is content from a server.
#include <lua.hpp>

namespace hatchway {

// Sets the libraries up in L's globals; a Lua function for lua_pcall (raises only when memory
// runs out).
int OpenSandbox(lua_State* L);

}  // namespace hatchway
