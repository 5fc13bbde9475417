// The game code built into the player: what runs when the package lists no content server. It
// reports what a game sees after the hand-over, so a run shows the boot's end in its log.
#include "builtin_game.h"

#include "ads/banner_ad_manager.h"
#include "launch/builtin_game_code.h"
#include "launch/main.h"
#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "services/coroutine_manager.h"

namespace hatchway {

namespace {

Routine Watch() {
  co_await NextFrame{};
  auto* launcher = SceneObject::Find("Launcher");
  if (launcher && !launcher->GetComponent<Main>()) Log::Info("MainManager: the launcher has handed over");
  for (;;) {
    co_await Seconds{1.0f};
    Log::Info("MainManager: running, frame " + std::to_string(Time::frameCount));
  }
}

}  // namespace

void RegisterBuiltinGame() {
  BuiltinGameCode::Register("MainManager", "Init", [] {
    Log::Info("MainManager.Init: the built-in game has started");
    BannerAdManager::Show(true);
    CoroutineManager::AddCoroutine(Watch());
  });
}

}  // namespace hatchway
