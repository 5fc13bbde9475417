#pragma once
// The outcome of RewardedAdManager::Play, as the game receives it.
#include <cstdint>

#include "platform/core/enum_values.h"

namespace hatchway {

enum class RewardedAdResult : std::int32_t {
  NOT_READY = 0,     // nothing to show; answered at once
  PLAYING = 1,       // a show is in progress; answered at once
  ERROR = 2,         // the ad failed to show
  NOT_FINISHED = 3,  // closed before the reward was earned
  FINISHED = 4,      // closed after the reward was earned
};

template <>
inline constexpr const char* kScriptEnumName<RewardedAdResult> = "RewardedAdResult";
template <>
inline constexpr EnumValue<RewardedAdResult> kScriptEnumValues<RewardedAdResult>[] = {
    {"NOT_READY", RewardedAdResult::NOT_READY},
    {"PLAYING", RewardedAdResult::PLAYING},
    {"ERROR", RewardedAdResult::ERROR},
    {"NOT_FINISHED", RewardedAdResult::NOT_FINISHED},
    {"FINISHED", RewardedAdResult::FINISHED}};

}  // namespace hatchway
