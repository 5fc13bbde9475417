#pragma once
// What an error object says in the log: a string or a number as it is, any other value by its
// __tostring when it has one, else by its type and, for a table, its first fields
// (`table {code = 404, reason = "no level data"}`), all bounded in length.
#include <lua.hpp>

namespace hatchway {

// Pushes the text of the value at idx. Raises only when memory runs out; calls __tostring under
// its own protected call.
void PushErrorText(lua_State* L, int idx);

}  // namespace hatchway
