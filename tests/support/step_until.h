#pragma once
// Drives an engine whose work finishes on real threads (workers, sockets): steps frames of dt
// with a short real sleep after each, until done() holds or maxFrames have run. The default dt
// is a power of two, so that sums of frame times stay exact.
#include <functional>

namespace hatchway {
class Engine;
}

namespace hatchway::test {

// True when done() held within the frames.
bool StepUntil(Engine& engine, const std::function<bool()>& done, float dt = 1.0f / 64, int maxFrames = 3000);

}  // namespace hatchway::test
