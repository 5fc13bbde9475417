/*
 * Computes every reading as a base, the system clock or start plus elapsed frame time, with
 * offset_ added.
 */
#include "platform/scene/wall_clock.h"

namespace hatchway {

WallClock::TimePoint WallClock::Now() const {
  if (!virtual_) return std::chrono::system_clock::now() + offset_;
  return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed_) + offset_;
}

WallClock::LocalTime WallClock::LocalNow() const {
  const TimePoint now = Now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  LocalTime out{};
  localtime_r(&t, &out.tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The remainder keeps its sign, so before the epoch -1 ms would give -1; this makes it 999.
  out.millisecond = static_cast<int>(((ms % 1000) + 1000) % 1000);
  return out;
}

void WallClock::Advance(double seconds) {
  if (virtual_) elapsed_ += std::chrono::duration<double>(seconds);
}

void WallClock::Set(TimePoint t) {
  // Now() includes offset_, so the old shift is cleared before the new one is measured.
  offset_ = std::chrono::system_clock::duration{0};
  offset_ = t - Now();
}

}  // namespace hatchway
