/*
 * Fills a Lua state with a reduced standard library. OpenSandbox opens the chosen libraries,
 * replaces os with a table of four functions, removes the file loaders and then runs the Lua
 * prelude. The prelude receives the real load and the log writer as arguments and defines its own
 * load, print, package and require, so the base library must be open before it runs.
 */
#include "platform/script/sandbox.h"

#include <string_view>

#include "platform/core/log.h"
#include "platform/script/lua_boundary.h"

namespace hatchway {

namespace {

int WriteLog(lua_State* L) {
  std::size_t size = 0;
  const char* text = lua_tolstring(L, 1, &size);
  // A value that is neither string nor number gives null and is logged as empty text; the size
  // keeps embedded zeros.
  Log::Info(std::string_view(text ? text : "", text ? size : 0));
  return 0;
}

// Runs with the real load and the log writer as its arguments.
constexpr const char* kPrelude = R"lua(
local rawload, hostlog = ...
local pack, concat, select, tostring, type, error = table.pack, table.concat, select, tostring, type, error

function load(chunk, name, mode, ...)
  if select("#", ...) > 0 then return rawload(chunk, name, "t", (...)) end
  return rawload(chunk, name, "t")
end

function print(...)
  local parts = pack(...)
  for i = 1, parts.n do parts[i] = tostring(parts[i]) end
  hostlog(concat(parts, "\t", 1, parts.n))
end

package = { loaded = {}, preload = {} }
local loaded, preload = package.loaded, package.preload

function require(name)
  if type(name) ~= "string" then error("bad argument #1 to 'require' (string expected)", 2) end
  local module = loaded[name]
  if module ~= nil then return module end
  local open = preload[name]
  if open == nil then error("module '" .. name .. "' not found: only modules of the game code can be required", 2) end
  module = open(name)
  if module == nil then module = true end
  loaded[name] = module
  return module
end
)lua";

void Open(lua_State* L, const char* name, lua_CFunction open) {
  // The 1 also sets the global; the module left on the stack is popped.
  luaL_requiref(L, name, open, 1);
  lua_pop(L, 1);
}

}  // namespace

int OpenSandbox(lua_State* L) {
  Open(L, LUA_GNAME, luaopen_base);
  Open(L, LUA_COLIBNAME, luaopen_coroutine);
  Open(L, LUA_TABLIBNAME, luaopen_table);
  Open(L, LUA_STRLIBNAME, luaopen_string);
  Open(L, LUA_MATHLIBNAME, luaopen_math);
  Open(L, LUA_UTF8LIBNAME, luaopen_utf8);

  // Of os only the clock.
  luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
  // The full table was opened without a global, so this copy is what gets the name os.
  lua_newtable(L);
  for (const char* keep : {"clock", "date", "difftime", "time"}) {
    lua_getfield(L, -2, keep);
    lua_setfield(L, -2, keep);
  }
  lua_setglobal(L, LUA_OSLIBNAME);
  lua_pop(L, 1);

  for (const char* drop : {"dofile", "loadfile"}) {
    lua_pushnil(L);
    lua_setglobal(L, drop);
  }

  if (luaL_loadbufferx(L, kPrelude, std::char_traits<char>::length(kPrelude), "=sandbox", "t") != LUA_OK) {
    return lua_error(L);
  }
  // Still the real load here: the prelude replaces the global only once it is called.
  lua_getglobal(L, "load");
  Bound<WriteLog>.Push(L);
  lua_call(L, 2, 0);
  return 0;
}

}  // namespace hatchway
