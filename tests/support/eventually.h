#pragma once
// Waits on real time for work that finishes on other threads or processes: deadlines, not counts
// of tries, and stretched where the build runs slower (the sanitizers), so that a loaded machine
// running the whole suite in parallel waits longer instead of failing.
#include <chrono>
#include <functional>

namespace hatchway::test {

// limit as this build needs it: several times longer under the sanitizers.
std::chrono::milliseconds Stretched(std::chrono::milliseconds limit);

// True once done() holds, checked every pause until the stretched limit has passed.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                std::chrono::milliseconds pause = std::chrono::milliseconds(2));

}  // namespace hatchway::test
