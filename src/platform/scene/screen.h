#pragma once
// The size of the device's screen in pixels; a phone held upright by default.
namespace hatchway {

struct Screen {
  int width = 1080;
  int height = 1920;
};

}  // namespace hatchway
