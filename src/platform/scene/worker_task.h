#pragma once
// Work computed on a worker thread, awaited by a routine on the main thread:
//
//   auto task = RunOnWorker([host] { return Resolve(host); });
//   if (co_await Until{task.DoneCondition(), 3.0f}) use(task.Get());
//   auto addrs = co_await task;   // or wait for it without a time-out
//
// The worker shares the task's state, so a wait that gives up cancels nothing and a late
// completion only writes into that state.
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "platform/scene/routine.h"

namespace hatchway {

namespace detail {
template <class T>
struct TaskState {
  std::atomic<bool> done{false};
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
};
void SpawnWorker(std::function<void()> job);
}  // namespace detail

template <class T>
class WorkerTask {
 public:
  WorkerTask() = default;
  explicit WorkerTask(std::shared_ptr<detail::TaskState<T>> s) : s_(std::move(s)) {}

  bool valid() const { return s_ != nullptr; }
  bool IsDone() const { return s_ && s_->done.load(std::memory_order_acquire); }
  bool Failed() const { return IsDone() && s_->error != nullptr; }
  // The result; rethrows what the work threw. Only after IsDone().
  decltype(auto) Get() const {
    if (s_->error) std::rethrow_exception(s_->error);
    if constexpr (!std::is_void_v<T>) return (*s_->value);
  }

  // A condition for Until, e.g. with a time-out: co_await Until{task.DoneCondition(), 3.0f}.
  std::function<bool()> DoneCondition() const {
    return [s = s_] { return s->done.load(std::memory_order_acquire); };
  }

  // co_await task: checked once a frame, resumed on the main thread, yields the result.
  struct Awaiter {
    const WorkerTask* task;
    bool await_ready() const { return task->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) const { SuspendRoutineUntil(h, task->DoneCondition()); }
    decltype(auto) await_resume() const { return task->Get(); }
  };
  Awaiter operator co_await() const& { return {this}; }

 private:
  std::shared_ptr<detail::TaskState<T>> s_;
};

template <class F>
auto RunOnWorker(F f) -> WorkerTask<std::invoke_result_t<F>> {
  using T = std::invoke_result_t<F>;
  auto s = std::make_shared<detail::TaskState<T>>();
  detail::SpawnWorker([s, f = std::move(f)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        f();
      } else {
        s->value.emplace(f());
      }
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done.store(true, std::memory_order_release);
  });
  return WorkerTask<T>(std::move(s));
}

}  // namespace hatchway
