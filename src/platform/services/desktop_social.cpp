/*
 * Logs each social call; Init posts its completion to the main thread instead of running it inside
 * the call.
 */
#include "platform/services/desktop_social.h"

#include "platform/scene/scene_context.h"

namespace hatchway {

void DesktopSocial::Init(std::function<void()> onDone) {
  log_->Append({{"kind", "social"}, {"id", "init"}});
  SceneContext::Current().PostToMain(std::move(onDone));
}

void DesktopSocial::ActivateApp() { log_->Append({{"kind", "social"}, {"id", "activate"}}); }

}  // namespace hatchway
