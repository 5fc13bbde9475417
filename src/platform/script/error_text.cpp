#include "platform/script/error_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hatchway {

namespace {

// A fixed buffer, so that no frame here has a destructor a Lua error could skip.
struct Text {
  static constexpr std::size_t kCapacity = 400;
  char data[kCapacity];
  std::size_t size = 0;
  bool cut = false;

  void Add(const char* s, std::size_t n) {
    const std::size_t room = kCapacity - size;
    if (n > room) cut = true;
    n = std::min(n, room);
    std::memcpy(data + size, s, n);
    size += n;
  }
  void Add(const char* s) { Add(s, std::strlen(s)); }
};

constexpr std::size_t kMaxFields = 8;
constexpr std::size_t kMaxString = 60;

// Strings and numbers as they are (a string quoted when asked, both bounded), other values by type.
void AddPlain(lua_State* L, int idx, Text& text, bool quote) {
  switch (lua_type(L, idx)) {
    case LUA_TSTRING: {
      std::size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      if (quote) text.Add("\"");
      text.Add(s, std::min(n, kMaxString));
      if (n > kMaxString) text.Add("...");
      if (quote) text.Add("\"");
      return;
    }
    case LUA_TNUMBER: {
      char number[32];
      if (lua_isinteger(L, idx)) std::snprintf(number, sizeof number, "%lld", static_cast<long long>(lua_tointeger(L, idx)));
      else std::snprintf(number, sizeof number, "%.14g", static_cast<double>(lua_tonumber(L, idx)));
      text.Add(number);
      return;
    }
    case LUA_TBOOLEAN: text.Add(lua_toboolean(L, idx) ? "true" : "false"); return;
    default: text.Add(luaL_typename(L, idx));
  }
}

// Whether __tostring of the value at idx gave a string; it is then on the stack.
bool PushToString(lua_State* L, int idx) {
  if (luaL_getmetafield(L, idx, "__tostring") == LUA_TNIL) return false;
  lua_pushvalue(L, idx);
  if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) return true;
  lua_pop(L, 1);
  return false;
}

void AddFields(lua_State* L, int table, Text& text) {
  text.Add(" {");
  std::size_t fields = 0;
  lua_pushnil(L);
  while (lua_next(L, table)) {
    if (fields == kMaxFields) {
      lua_pop(L, 2);
      text.Add(", ...");
      break;
    }
    if (fields++ > 0) text.Add(", ");
    if (lua_type(L, -2) == LUA_TSTRING) {
      AddPlain(L, -2, text, false);
    } else {
      text.Add("[");
      AddPlain(L, -2, text, true);
      text.Add("]");
    }
    text.Add(" = ");
    AddPlain(L, -1, text, true);
    lua_pop(L, 1);
  }
  text.Add("}");
}

}  // namespace

void PushErrorText(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  const int type = lua_type(L, idx);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    lua_pushvalue(L, idx);
    lua_tostring(L, -1);  // a number becomes its text
    return;
  }
  if (PushToString(L, idx)) return;
  Text text;
  AddPlain(L, idx, text, true);
  if (type == LUA_TTABLE) AddFields(L, idx, text);
  if (text.cut) {
    text.size = Text::kCapacity - 3;
    text.Add("...");
  }
  lua_pushlstring(L, text.data, text.size);
}

}  // namespace hatchway
