#include "support/eventually.h"

#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HATCHWAY_TEST_SANITIZED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define HATCHWAY_TEST_SANITIZED 1
#endif

namespace hatchway::test {

namespace {
#ifdef HATCHWAY_TEST_SANITIZED
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif
}  // namespace

std::chrono::milliseconds Stretched(std::chrono::milliseconds limit) { return limit * kSlowdown; }

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
  const auto end = std::chrono::steady_clock::now() + Stretched(limit);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(pause);
  }
  return true;
}

}  // namespace hatchway::test
