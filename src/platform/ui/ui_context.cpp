/*
 * Splits outside input in two: Pause and Resume switch the scene context's background state, and
 * every other action goes to the event system.
 */
#include "platform/ui/ui_context.h"

#include "platform/scene/scene_context.h"

namespace hatchway {

UiContext::UiContext(SceneContext& scene) : events(scene.scene), scene_(scene) {}

void UiContext::Feed(const PointerInput& input) {
  switch (input.action) {
    case PointerInput::Action::Pause: scene_.SetInBackground(true); break;
    case PointerInput::Action::Resume: scene_.SetInBackground(false); break;
    default: events.Feed(input); break;
  }
}

}  // namespace hatchway
