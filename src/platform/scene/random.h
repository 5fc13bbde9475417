#pragma once
// The host's random generator: one seeded stream for the whole run.
#include <cstdint>
#include <random>

namespace hatchway {

class Random {
 public:
  void InitState(std::int32_t seed) { gen_.seed(static_cast<std::uint32_t>(seed)); seed_ = seed; }
  std::int32_t seed() const { return seed_; }
  // min inclusive, max exclusive; max <= min gives min.
  std::int32_t Range(std::int32_t min, std::int32_t max);
  // Both ends inclusive.
  float Range(float min, float max);
  float value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937 gen_{0};
  std::int32_t seed_ = 0;
};

}  // namespace hatchway
