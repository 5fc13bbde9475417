#pragma once
// A request to end the run: from a signal, or a time limit reached. The frame loop reads it
// between frames and the script host inside long calls into game code, so a run ends even while
// game code loops.
#include <chrono>

namespace hatchway {

// Async-signal-safe.
void RequestStop() noexcept;
// The request counts as made from that moment on.
void RequestStopAt(std::chrono::steady_clock::time_point when) noexcept;
bool StopRequested() noexcept;
// Forgets a request (and a time set), so that what runs after the frame loop runs as usual.
void ClearStopRequest() noexcept;
// SIGINT and SIGTERM request a stop instead of ending the process.
void RequestStopOnSignals();

}  // namespace hatchway
