#pragma once
// The part of a run that the tween layer owns. The engine is one; the tween bindings reach it
// here, as they cannot name the engine.
#include "platform/core/one_per_run.h"
#include "platform/tween/tweens.h"

namespace hatchway {

class TweenContext : public OnePerRun<TweenContext> {
 public:
  Tweens tweens;
};

}  // namespace hatchway
