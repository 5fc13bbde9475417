#pragma once
// The part of a run that the UI layer owns: the pointer event system and the layout phase. The
// engine is one; the UI reaches it here, as it cannot name the engine.
#include "platform/core/one_per_run.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/pointer_input.h"

namespace hatchway {

class SceneContext;

class UiContext : public OnePerRun<UiContext> {
 public:
  // Input from outside the app: pointer and keyboard input for the event system, Pause and
  // Resume for SceneContext::SetInBackground.
  void Feed(const PointerInput& input);
  SceneContext& sceneContext() const { return scene_; }

  EventSystem events;
  LayoutPass layout;

 protected:
  explicit UiContext(SceneContext& scene);

 private:
  SceneContext& scene_;
};

}  // namespace hatchway
