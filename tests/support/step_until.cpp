#include "support/step_until.h"

#include <chrono>
#include <thread>

#include "platform/engine/engine.h"

namespace hatchway::test {

bool StepUntil(Engine& engine, const std::function<bool()>& done, float dt, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    engine.Step(dt);
    // Real time for the threads: a 3 s wait of the default frames takes at least 0.8 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  return done();
}

}  // namespace hatchway::test
