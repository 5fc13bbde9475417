/*
 * Turns an elapsed fraction into an eased one, with a stateless formula for each curve.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace hatchway {

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InOutSine:
      // t = 0.25 gives about 0.146, and 0.5 gives 0.5.
      return (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
  }
  return t;
}

}  // namespace hatchway
