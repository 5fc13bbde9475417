#include "platform/scene/routine.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/routine_state.h"
#include "platform/scene/time.h"

namespace hatchway {

namespace {
void LogFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed: unknown exception");
  }
}
}  // namespace

bool RoutineHandle::done() const { return !state_ || state_->finished; }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (coro_) coro_.destroy();
    coro_ = std::exchange(o.coro_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (coro_) coro_.destroy();
}

void Routine::promise_type::FrameAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
  s->wait = {};
  s->wait.kind = RoutineWait::Kind::Frame;
  s->wait.frame = Time::frameCount + 1;
}

void Routine::promise_type::SecondsAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
  s->wait = {};
  s->wait.kind = RoutineWait::Kind::Seconds;
  s->wait.frame = Time::frameCount + 1;
  s->wait.until = Time::time + seconds;
}

void Routine::promise_type::UntilAwaiter::await_suspend(std::coroutine_handle<>) {
  s->wait = {};
  s->wait.kind = RoutineWait::Kind::Until;
  s->wait.frame = Time::frameCount + 1;
  s->wait.until = u.timeout >= 0 ? Time::unscaledTime + u.timeout : -1;
  s->wait.pred = std::move(u.pred);
}

bool Routine::promise_type::UntilAwaiter::await_resume() const noexcept { return !s->timedOut; }

bool Routine::promise_type::RoutineAwaiter::await_ready() const noexcept { return !other || other->finished; }

void Routine::promise_type::RoutineAwaiter::await_suspend(std::coroutine_handle<>) {
  s->wait = {};
  s->wait.kind = RoutineWait::Kind::Routine;
  s->wait.other = other;
  other->waiters.push_back(s->shared_from_this());
}

void SuspendRoutineUntil(std::coroutine_handle<> h, std::function<bool()> pred) {
  auto* s = Routine::Handle::from_address(h.address()).promise().state;
  s->wait = {};
  s->wait.kind = RoutineWait::Kind::Until;
  s->wait.frame = Time::frameCount + 1;
  s->wait.until = -1;
  s->wait.pred = std::move(pred);
}

Routine::promise_type::FrameAwaiter Routine::promise_type::await_transform(NextFrame) { return {state}; }
Routine::promise_type::SecondsAwaiter Routine::promise_type::await_transform(Seconds sec) {
  return {state, sec.seconds};
}
Routine::promise_type::UntilAwaiter Routine::promise_type::await_transform(Until u) {
  state->timedOut = false;
  return {state, std::move(u)};
}
Routine::promise_type::RoutineAwaiter Routine::promise_type::await_transform(RoutineHandle h) {
  return {state, h.state()};
}
Routine::promise_type::RoutineAwaiter Routine::promise_type::await_transform(Routine r) {
  auto h = state->scheduler->Start(std::move(r), state->owner);
  return {state, h.state()};
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_) {
    if (s->coro) s->coro.destroy();
    s->coro = {};
    s->finished = true;
    // A routine waiting for another and that one's waiter list point at each other.
    s->waiters.clear();
    s->wait = {};
  }
}

RoutineHandle RoutineScheduler::Start(Routine r, const Component* owner) {
  auto coro = r.release();
  if (!coro) return {};
  auto s = std::make_shared<RoutineState>();
  s->coro = coro;
  s->scheduler = this;
  s->owner = owner;
  if (owner) ++owner->routineCount_;
  coro.promise().state = s.get();
  routines_.push_back(s);
  Resume(*s);
  return RoutineHandle(s);
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
  const auto& s = h.state();
  if (!s || s->finished || s->scheduler != this) return;
  if (s->running) {
    s->stopRequested = true;  // destroyed when its current step returns
    return;
  }
  Finish(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
  // Most components destroyed have no routine: then the list is not walked at all.
  if (owner && owner->routineCount_ == 0) return;
  // Finish may resume waiters that start routines: those are not stopped here.
  const std::size_t end = routines_.size();
  for (std::size_t i = 0; i < end && !(owner && owner->routineCount_ == 0); ++i) {
    if (routines_[i]->owner != owner || routines_[i]->finished) continue;
    const auto s = routines_[i];  // the list may grow meanwhile
    Stop(RoutineHandle(s));
  }
}

bool RoutineScheduler::Ready(RoutineState& s) const {
  auto& w = s.wait;
  if (Time::frameCount < w.frame) return false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame:
      return true;
    case RoutineWait::Kind::Seconds:
      return Time::time >= w.until;
    case RoutineWait::Kind::Until:
      if (w.pred()) return true;
      if (w.until >= 0 && Time::unscaledTime >= w.until) {
        s.timedOut = true;
        return true;
      }
      return false;
    case RoutineWait::Kind::Routine:
      return !w.other || w.other->finished;
  }
  return false;
}

void RoutineScheduler::Resume(RoutineState& s) {
  s.wait = {};
  s.running = true;
  s.coro.resume();
  s.running = false;
  auto& promise = s.coro.promise();
  if (promise.error) {
    LogFailure(std::exchange(promise.error, nullptr));
    Finish(s);
  } else if (s.coro.done() || s.stopRequested) {
    Finish(s);
  }
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.finished) return;
  s.finished = true;
  ++finished_;
  if (s.owner) --s.owner->routineCount_;
  if (s.coro) s.coro.destroy();
  s.coro = {};
  auto other = std::exchange(s.wait, {}).other;  // what it waited on no longer needs it
  if (other) std::erase_if(other->waiters, [&](const auto& w) { return w.get() == &s; });
  // A routine waiting for this one goes on at once, in this frame.
  for (auto& w : std::exchange(s.waiters, {}))
    if (!w->finished && w->wait.kind == RoutineWait::Kind::Routine && w->wait.other.get() == &s) Resume(*w);
}

namespace {
constexpr std::size_t kAhead = 4;
}  // namespace

void RoutineScheduler::Tick() {
  if (ticking_) return;
  ticking_ = true;
  // Routines started during the pass wait at least until the next frame, so the index walk
  // over the growing list sees them without resuming them. The list holds every routine alive
  // while it runs: finished ones are swapped behind the kept ones and cut off at the end.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    // With many routines each state and frame is a cache miss: fetch them some turns ahead.
    if (i + 2 * kAhead < routines_.size()) __builtin_prefetch(routines_[i + 2 * kAhead].get());
    if (i + kAhead < routines_.size()) {
      if (void* frame = routines_[i + kAhead]->coro.address()) __builtin_prefetch(frame);
    }
    RoutineState& s = *routines_[i];
    if (!s.finished && !s.running) {
      bool ready = false;
      try {
        ready = Ready(s);
      } catch (...) {
        // A condition that throws ends its routine like a step that throws.
        LogFailure(std::current_exception());
        Finish(s);
      }
      if (ready) Resume(s);
    }
    if (s.finished) {
      --finished_;
      continue;
    }
    if (kept != i) std::swap(routines_[kept], routines_[i]);
    ++kept;
  }
  routines_.resize(kept);
  // Some finished after their turn, stopped by a later one.
  if (finished_ > 0) std::erase_if(routines_, [](const auto& s) { return s->finished; });
  finished_ = 0;
  ticking_ = false;
}

}  // namespace hatchway
