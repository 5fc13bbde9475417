/*
 * Polls the condition through Eventually and steps one frame after each failed check, so a
 * condition already true costs no frame.
 */
#include "support/step_until.h"

#include "platform/engine/engine.h"
#include "support/eventually.h"

namespace hatchway::test {

bool StepUntil(Engine& engine, const std::function<bool()>& done, float dt, std::chrono::milliseconds limit) {
  return Eventually(
      [&] {
        if (done()) return true;
        engine.Step(dt);
        return false;
      },
      limit, std::chrono::milliseconds(1));
}

}  // namespace hatchway::test
