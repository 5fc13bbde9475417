#pragma once
// Private to the engine: the state of one started routine, shared by the scheduler, the
// awaiters and the handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/routine.h"

namespace hatchway {

class RoutineScheduler;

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

}  // namespace hatchway
