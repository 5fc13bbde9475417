#pragma once
// What game code sees of a Task: `task.IsCompleted`, `task.IsFaulted`, `task.Exception` and
// `task:ContinueWith(fn)`. Include this wherever a Task crosses into script, so its callbacks
// have the shape "Action<Task>".
#include <memory>

#include "platform/scene/task.h"
#include "platform/lua/script_value.h"

namespace hatchway {

class ScriptDomain;

template <>
struct ScriptValue<std::shared_ptr<Task>> {
  static constexpr const char* name = "Task";
  static void Push(lua_State* L, const std::shared_ptr<Task>& v) { PushObject(L, v); }
  static std::shared_ptr<Task> Check(lua_State* L, int idx) { return ToShared<Task>(L, idx); }
};

void WrapTask(ScriptDomain& domain);

}  // namespace hatchway
