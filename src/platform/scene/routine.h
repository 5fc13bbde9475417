#pragma once
// Routines: C++20 coroutines driven by the frame loop.
//
//   Routine Blink(Image* img) { for (;;) { img->enabled = !img->enabled; co_await Seconds{0.5f}; } }
//   RoutineHandle h = component->StartCoroutine(Blink(img));   // first step runs here
//
// Inside a routine: co_await NextFrame{}, Seconds{s}, Until{pred}, Until{pred, timeout} (yields
// whether pred held), another RoutineHandle (wait until it ends), a Routine (start it on the same
// owner and wait), a WorkerTask<T> (see worker_task.h).
#include <coroutine>
#include <exception>
#include <functional>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace hatchway {

class Component;
struct RoutineState;

// The value returned for a started routine; only used to stop it or wait for it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(std::nullptr_t) {}
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool done() const;
  explicit operator bool() const { return state_ != nullptr; }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }
  bool operator==(std::nullptr_t) const { return !state_; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

struct NextFrame {};
struct Seconds {
  float seconds;
};
// Waits until pred() is true, checked once a frame. With a timeout (unscaled seconds) it also
// ends when the time is up; co_await then yields false.
struct Until {
  std::function<bool()> pred;
  float timeout = -1;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : coro_(h) {}
  Routine(Routine&& o) noexcept : coro_(std::exchange(o.coro_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(coro_); }
  Handle release() { return std::exchange(coro_, {}); }

 private:
  Handle coro_;
};

// For custom awaiters: the suspended routine h resumes on the first frame where pred() holds.
void SuspendRoutineUntil(std::coroutine_handle<> h, std::function<bool()> pred);

}  // namespace hatchway

// The coroutine machinery that every routine body needs compiled in; not part of what a
// routine author reads.
#include "platform/scene/routine_promise.h"
