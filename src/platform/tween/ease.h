#pragma once
// Ease curves of the tweens.
namespace hatchway {

enum class Ease { Linear, InOutSine };

// How far a tween is from its start value to its end value (0 to 1) at the elapsed fraction t
// (0 to 1) of its duration.
float EaseValue(Ease ease, float t);

}  // namespace hatchway
