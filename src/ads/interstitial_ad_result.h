#pragma once
// The outcome of InterstitialAdManager::Play, as the game receives it.
#include <cstdint>

#include "platform/core/enum_values.h"

namespace hatchway {

enum class InterstitialAdResult : std::int32_t {
  NOT_READY = 0,  // nothing to show; answered at once
  PLAYING = 1,    // a show is in progress; answered at once
  ERROR = 2,      // the ad failed to show
  FINISHED = 3,   // closed, however early
};

template <>
inline constexpr const char* kScriptEnumName<InterstitialAdResult> = "InterstitialAdResult";
template <>
inline constexpr EnumValue<InterstitialAdResult> kScriptEnumValues<InterstitialAdResult>[] = {
    {"NOT_READY", InterstitialAdResult::NOT_READY},
    {"PLAYING", InterstitialAdResult::PLAYING},
    {"ERROR", InterstitialAdResult::ERROR},
    {"FINISHED", InterstitialAdResult::FINISHED}};

}  // namespace hatchway
