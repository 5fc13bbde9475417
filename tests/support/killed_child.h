#pragma once
// Runs work in a forked child and kills it with SIGKILL at a chosen moment, collecting the
// numbers the child reported (through a pipe) before it died.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace hatchway::test {

using Report = std::function<void(std::uint64_t)>;

struct KilledChild {
  std::vector<std::uint64_t> reports;  // in order
  bool killed = false;                 // false when it ended before the kill (an exception, a failed report)
};

// work runs in the child and should not return; the child never returns into the test program
// (it ends with _exit), so fork it before the test starts threads of its own. The child gets
// SIGKILL after delay.
KilledChild RunAndKill(std::chrono::microseconds delay, const std::function<void(const Report&)>& work);

}  // namespace hatchway::test
