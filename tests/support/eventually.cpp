/*
 * Polls a condition against a steady-clock deadline, four times longer under the address
 * sanitizer.
 */
#include "support/eventually.h"

#include <thread>

#include "support/sanitizer.h"

namespace hatchway::test {

namespace {
constexpr int kSlowdown = kUnderAddressSanitizer ? 4 : 1;
}  // namespace

std::chrono::milliseconds Stretched(std::chrono::milliseconds limit) { return limit * kSlowdown; }

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
  const auto end = std::chrono::steady_clock::now() + Stretched(limit);
  while (!done()) {
    // One last check, since done() may have come true during the final sleep or a long stall.
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(pause);
  }
  return true;
}

}  // namespace hatchway::test
