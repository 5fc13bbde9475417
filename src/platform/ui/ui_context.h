#pragma once
// The part of a run that the UI layer owns: the pointer event system and the layout phase. The
// engine is one; the UI reaches it here, as it cannot name the engine.
#include "platform/core/one_per_run.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_pass.h"

namespace hatchway {

class UiContext : public OnePerRun<UiContext> {
 public:
  EventSystem events;
  LayoutPass layout;

 protected:
  explicit UiContext(SceneGraph& scene) : events(scene) {}
};

}  // namespace hatchway
