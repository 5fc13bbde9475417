/*
 * Maps draws of the generator onto an integer or float range; an empty or reversed range returns
 * min without using up a draw.
 */
#include "platform/scene/random.h"

namespace hatchway {

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<std::int32_t>(d(gen_));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // Dividing by the full span lets u reach 1.
  const float u = static_cast<float>(gen_() - gen_.min()) / static_cast<float>(gen_.max() - gen_.min());
  return min + (max - min) * u;
}

}  // namespace hatchway
