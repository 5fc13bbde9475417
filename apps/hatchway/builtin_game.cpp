// The game code built into the player: what runs when the package lists no content server. It
// reports what a game sees after the hand-over, so a run shows the boot's end in its log.
#include "builtin_game.h"

#include "ads/ad_count_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/rewarded_ad_manager.h"
#include "launch/builtin_game_code.h"
#include "launch/main.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "services/coroutine_manager.h"
#include "services/time_manager.h"

namespace hatchway {

namespace {

const char* ToString(RewardedAdResult result) {
  switch (result) {
    case RewardedAdResult::NOT_READY: return "NOT_READY";
    case RewardedAdResult::PLAYING: return "PLAYING";
    case RewardedAdResult::ERROR: return "ERROR";
    case RewardedAdResult::NOT_FINISHED: return "NOT_FINISHED";
    case RewardedAdResult::FINISHED: return "FINISHED";
  }
  return "?";
}

// Once a rewarded ad is ready, plays it and counts it, as a game would after a tap.
Routine PlayRewardedOnce() {
  ADCountManager::Init();
  if (!co_await Until{[] { return !RewardedAdManager::rewardedAdList.empty(); }, 10.0f}) co_return;
  RewardedAdManager::Play(RewardedAdManager::Callback::From([](RewardedAdResult result) {
    Log::Info(std::string("MainManager: rewarded ad ") + ToString(result));
    if (result == RewardedAdResult::FINISHED) ADCountManager::addAdCount(ADCountManager::AdType::reward);
    Log::Info("MainManager: rewarded ads seen " + std::to_string(ADCountManager::countAdReward) + ", network time " +
              std::to_string(TimeManager::timestamp()) +
              (TimeManager::enabled() ? " (from a time server)" : " (device clock)"));
  }));
}

Routine Watch() {
  co_await NextFrame{};
  auto* launcher = SceneObject::Find("Launcher");
  if (launcher && !launcher->GetComponent<Main>()) Log::Info("MainManager: the launcher has handed over");
  CoroutineManager::AddCoroutine(PlayRewardedOnce());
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
