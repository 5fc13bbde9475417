#pragma once
// Where the player stands on the consent the ad network asks for.
#include "platform/core/enum_values.h"

namespace hatchway {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

template <>
inline constexpr const char* kScriptEnumName<ConsentStatus> = "ConsentStatus";
template <>
inline constexpr EnumValue<ConsentStatus> kScriptEnumValues<ConsentStatus>[] = {
    {"Unknown", ConsentStatus::Unknown},
    {"NotRequired", ConsentStatus::NotRequired},
    {"Required", ConsentStatus::Required},
    {"Obtained", ConsentStatus::Obtained}};

}  // namespace hatchway
