#pragma once
// The scheduler that one engine runs its routines on.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/scene/routine.h"

namespace hatchway {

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
  // The state is kept alive by the caller (the list, or a waiter list taken over).
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  bool Ready(RoutineState& s) const;

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::size_t finished_ = 0;  // entries of routines_ that have finished
  bool ticking_ = false;
};

}  // namespace hatchway
