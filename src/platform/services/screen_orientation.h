#pragma once
// The screen orientation an app-open ad is made for.
namespace hatchway {

enum class ScreenOrientation { Portrait, Landscape };

}  // namespace hatchway
