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
class RoutineScheduler;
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

// What a routine is waiting for; written by the awaiters, read by the scheduler.
struct RoutineWait {
  enum class Kind { None, Frame, Seconds, Until, Routine };
  Kind kind = Kind::None;
  std::int64_t frame = 0;       // resume no earlier than this frame
  double until = 0;             // scaled time (Seconds) or unscaled deadline (Until with timeout)
  std::function<bool()> pred;
  std::shared_ptr<RoutineState> other;
};

struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Handle coro;
  RoutineScheduler* scheduler = nullptr;
  const Component* owner = nullptr;
  RoutineWait wait;
  bool timedOut = false;  // how the last Until ended; read when the routine goes on
  bool finished = false;
  bool running = false;
  bool stopRequested = false;
  std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting for this one to end
};

struct Routine::promise_type {
  RoutineState* state = nullptr;
  std::exception_ptr error;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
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
  bool await_ready() const { return u.pred(); }
  void await_suspend(std::coroutine_handle<>);
  bool await_resume() const noexcept { return !s->timedOut; }
};

struct Routine::promise_type::RoutineAwaiter {
  RoutineState* s;
  std::shared_ptr<RoutineState> other;
  bool await_ready() const noexcept { return !other || other->finished; }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}
};

// For custom awaiters: the suspended routine h resumes on the first frame where pred() holds.
void SuspendRoutineUntil(std::coroutine_handle<> h, std::function<bool()> pred);

// Runs the routines of one engine. Main thread only.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts r owned by owner (may be null for engine-owned routines); runs its first step now.
  RoutineHandle Start(Routine r, const Component* owner);
  void Stop(const RoutineHandle& h);
  void StopAll(const Component* owner);
  // One pass: resumes every routine whose wait is over. Called once per frame.
  void Tick();
  std::size_t Count() const { return routines_.size(); }

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(const std::shared_ptr<RoutineState>& s);
  bool Ready(RoutineState& s) const;

  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool ticking_ = false;
};

}  // namespace hatchway
