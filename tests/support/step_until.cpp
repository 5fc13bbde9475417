#include "support/step_until.h"

#include <chrono>
#include <thread>

#include "platform/engine/engine.h"

namespace hatchway::test {

bool StepUntil(Engine& engine, const std::function<bool()>& done, float dt, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    engine.Step(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace hatchway::test
