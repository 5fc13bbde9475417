/*
 * Sorts a Lua array in place for game code: the elements are copied into a vector, ordered by
 * SafeSort under the script's comparison and written back to the same table. Sort chooses the
 * element type and SortAs does the work. Nothing is written back until the sort is complete, so an
 * error before that leaves the list in its old order.
 */
#include "script/list_utils.h"

#include <algorithm>
#include <memory>

#include "platform/script/lua_boundary.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_object.h"

namespace hatchway {

namespace {

// hostCallback must be a convertor name that ScriptRuntimeManager::RegisterDelegate registers for
// this T.
template <class T>
void SortAs(lua_State* L, lua_Integer n, const char* hostCallback) {
  auto compare = ToHostCallback<std::int32_t(T, T)>(L, 2, hostCallback);
  std::vector<T> items;
  for (lua_Integer i = 1; i <= n; ++i) {
    lua_rawgeti(L, 1, i);
    items.push_back(Check<T>(L, -1));
    lua_pop(L, 1);
  }
  SafeSort(items, [&](const T& a, const T& b) { return compare(a, b); });
  for (lua_Integer i = 1; i <= n; ++i) {
    Push(L, items[static_cast<std::size_t>(i - 1)]);
    lua_rawseti(L, 1, i);
  }
}

// Script objects (tables) compare as they are; anything else as host objects or plain values.
int Sort(lua_State* L) {
  if (lua_type(L, 1) != LUA_TTABLE) ThrowBadArgument(L, 1, "list");
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, 1));
  // One element that is not a table moves the whole list to the ObjectPtr form: for {t, 5} the
  // loop stops at index 2 with false. An empty list takes that form too and compares nothing.
  bool scriptObjects = n > 0;
  for (lua_Integer i = 1; i <= n && scriptObjects; ++i) {
    scriptObjects = lua_rawgeti(L, 1, i) == LUA_TTABLE;
    lua_pop(L, 1);
  }
  if (scriptObjects) SortAs<std::shared_ptr<ScriptObject>>(L, n, "Comparison<ScriptObject>");
  else SortAs<ObjectPtr>(L, n, "Comparison<object>");
  return 0;
}

}  // namespace

void WrapListUtils(ScriptDomain& domain) { ScriptClass::Static(domain, "ListUtils").Method("Sort", Bound<Sort>, "(list: table, comparison: fun(a: any, b: any): integer)"); }

}  // namespace hatchway
