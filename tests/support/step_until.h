#pragma once
// Drives an engine whose work finishes on real threads (workers, sockets): steps frames of dt
// with a short real pause after each, until done() holds or the (stretched) real-time limit has
// passed. The default dt is a power of two, so that sums of frame times stay exact.
#include <chrono>
#include <functional>

namespace hatchway {
class Engine;
}

namespace hatchway::test {

// True when done() held in time.
bool StepUntil(Engine& engine, const std::function<bool()>& done, float dt = 1.0f / 64,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

}  // namespace hatchway::test
