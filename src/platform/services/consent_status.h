#pragma once
// Where the player stands on the consent the ad network asks for.
namespace hatchway {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

}  // namespace hatchway
