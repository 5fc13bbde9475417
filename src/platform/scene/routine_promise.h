/*
 * Turns co_await in a routine body into a wait recorded in its RoutineState, which the scheduler
 * checks to decide when to resume. await_transform picks the awaiter by operand type, and its
 * await_suspend fills in the wait.
 */
#pragma once
// The promise and awaiters behind Routine; included by routine.h.
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/scene/routine.h"

namespace hatchway {

struct Routine::promise_type {
  // Set by RoutineScheduler::Start before the first step; the awaiters write their waits through
  // it.
  RoutineState* state = nullptr;
  std::exception_ptr error;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  // Holds the body back until Start has filled in state.
  std::suspend_always initial_suspend() noexcept { return {}; }
  // Keeps the frame alive at the end, so the scheduler can still read done() and error before
  // destroying it.
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  struct FrameAwaiter;
  struct SecondsAwaiter;
  struct UntilAwaiter;
  struct RoutineAwaiter;
  FrameAwaiter await_transform(NextFrame);
  SecondsAwaiter await_transform(Seconds s);
  UntilAwaiter await_transform(Until u);
  RoutineAwaiter await_transform(RoutineHandle h);
  RoutineAwaiter await_transform(Routine r);
  template <class A>
  A&& await_transform(A&& a) { return std::forward<A>(a); }  // custom awaiters (worker tasks)
};

struct Routine::promise_type::FrameAwaiter {
  RoutineState* s;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

struct Routine::promise_type::SecondsAwaiter {
  RoutineState* s;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

struct Routine::promise_type::UntilAwaiter {
  RoutineState* s;
  Until u;
  // A condition already true goes on without suspending, and co_await yields true.
  bool await_ready() const { return u.pred(); }
  void await_suspend(std::coroutine_handle<>);
  bool await_resume() const noexcept;
};

struct Routine::promise_type::RoutineAwaiter {
  RoutineState* s;
  std::shared_ptr<RoutineState> other;
  // An empty or finished handle does not suspend.
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}
};

}  // namespace hatchway
