/*
 * Keeps a stop request in two process-wide atomics: a flag, and a deadline in steady-clock
 * nanoseconds whose maximum value means none. StopRequested is true once either applies, until
 * ClearStopRequest resets both. Relaxed order is enough because no other data is handed over
 * through them.
 */
#include "platform/core/stop_request.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <limits>

namespace hatchway {

namespace {

using Clock = std::chrono::steady_clock;

// Lock-free, so that a signal handler may set them.
std::atomic<bool> requested{false};
std::atomic<std::int64_t> stopAt{std::numeric_limits<std::int64_t>::max()};
// A lock could deadlock if the signal interrupted the thread holding it.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free);

void OnSignal(int) { RequestStop(); }

}  // namespace

void RequestStop() noexcept { requested.store(true, std::memory_order_relaxed); }

void RequestStopAt(Clock::time_point when) noexcept {
  stopAt.store(std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count(),
               std::memory_order_relaxed);
}

bool StopRequested() noexcept {
  if (requested.load(std::memory_order_relaxed)) return true;
  const std::int64_t at = stopAt.load(std::memory_order_relaxed);
  return at != std::numeric_limits<std::int64_t>::max() &&
         std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count() >= at;
}

void ClearStopRequest() noexcept {
  requested.store(false, std::memory_order_relaxed);
  stopAt.store(std::numeric_limits<std::int64_t>::max(), std::memory_order_relaxed);
}

void RequestStopOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The flags are zero, so without SA_RESTART a blocking call that the signal interrupts can fail
  // with EINTR.
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

}  // namespace hatchway
