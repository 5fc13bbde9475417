/*
 * Registers Task as a host type under Object and gives scripts its state, its error text and a way
 * to add a continuation.
 */
#include "platform/engine/wrap_task.h"

#include "platform/lua/host_function.h"
#include "platform/lua/script_class.h"
#include "platform/lua/script_delegate.h"
#include "platform/lua/script_domain.h"

namespace hatchway {

namespace {

void ContinueWith(Task& task, Task::Continuation fn) {
  // An empty function is refused before it reaches the task. It is argument 2 because the task
  // itself is argument 1.
  if (!fn) throw ScriptError("bad argument #2 (function expected, got nil)");
  task.ContinueWith(std::move(fn));
}

// The error text of a faulted task, nil otherwise.
std::optional<std::string> Exception(Task& task) {
  if (!task.IsFaulted()) return std::nullopt;
  return task.error();
}

}  // namespace

void WrapTask(ScriptDomain& domain) {
  ScriptClass::Instance(domain, HostTypes::Register<Task>("Task", &HostTypes::Of<Object>()))
      .Property("IsCompleted", HostMethod<&Task::IsCompleted>)
      .Property("IsFaulted", HostMethod<&Task::IsFaulted>)
      .Property("Exception", HostFunction<&Exception>)
      .Method("ContinueWith", HostFunction<&ContinueWith>);
}

}  // namespace hatchway
