#pragma once
// An RGBA picture: 8 bits a channel, straight (not premultiplied) alpha, rows top to bottom with
// no padding between them.
#include <cstdint>
#include <vector>

#include "platform/scene/math.h"

namespace hatchway {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba&) const = default;
  // Channels outside 0..1 are clamped.
  static Rgba From(Color c);
};

// Pixels someone else owns (a texture, a bitmap), read-only.
struct PixelView {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

class Bitmap {
 public:
  Bitmap() = default;
  // Transparent black.
  Bitmap(int width, int height);
  Bitmap(int width, int height, std::vector<std::uint8_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4; }
  const std::uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4; }
  Rgba at(int x, int y) const;
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  PixelView view() const { return {pixels_.data(), width_, height_}; }

  void Clear(Rgba colour);
  bool operator==(const Bitmap&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace hatchway
