#pragma once
// The size of a banner, in density-independent pixels.
namespace hatchway {

struct AdSize {
  // As a width: the full width of the screen.
  static constexpr int FullWidth = -1;

  int width = 0;
  int height = 0;
  bool operator==(const AdSize&) const = default;
};

}  // namespace hatchway
