/*
 * Records how a task ended and has a routine poll for that end to deliver each continuation.
 */
#include "platform/scene/task.h"

#include "platform/scene/scene_context.h"

namespace hatchway {

namespace {

Routine Continue(std::shared_ptr<Task> task, Task::Continuation fn) {
  // Start runs the first step at once, so without this wait a finished task would call fn inside
  // ContinueWith.
  co_await NextFrame{};
  if (!task->IsCompleted()) co_await Until{[task] { return task->IsCompleted(); }};
  fn(task);
}

}  // namespace

void Task::Complete() { completed_ = true; }

void Task::Fail(std::string error) {
  if (completed_) return;
  completed_ = faulted_ = true;
  error_ = std::move(error);
}

void Task::ContinueWith(Continuation fn) {
  SceneContext::Current().routines.Start(Continue(shared_from_this(), std::move(fn)), nullptr);
}

}  // namespace hatchway
