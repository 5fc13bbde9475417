#pragma once
// An asynchronous operation that script code can wait on: it runs, then it has finished, and a
// faulted one carries the text of its error. Completed on the main thread by the operation.
//
//   task->ContinueWith(fn);   // fn(task) once it has finished, on the main thread
#include <memory>
#include <string>

#include "platform/core/delegate.h"
#include "platform/core/object.h"

namespace hatchway {

class Task final : public Object, public std::enable_shared_from_this<Task> {
 public:
  using Continuation = Delegate<void(std::shared_ptr<Task>)>;

  bool IsCompleted() const { return completed_; }
  bool IsFaulted() const { return faulted_; }
  // Empty unless faulted.
  const std::string& error() const { return error_; }

  // The first of these wins; later ones are ignored.
  void Complete();
  void Fail(std::string error);

  // Calls fn(task) once, from the frame loop: in the first frame after this one in which the
  // task has finished. Needs a running Engine.
  void ContinueWith(Continuation fn);

 private:
  bool completed_ = false;
  bool faulted_ = false;
  std::string error_;
};

}  // namespace hatchway
