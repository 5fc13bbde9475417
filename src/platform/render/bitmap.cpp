/*
 * Builds, reads and clears pictures held as one packed byte array, four bytes a pixel.
 */
#include "platform/render/bitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace hatchway {

namespace {

// Clamping comes before the cast, which would otherwise wrap; 0.5 gives 127.5 and rounds to 128.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

Rgba Rgba::From(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Bitmap::Bitmap(int width, int height) : Bitmap(width, height, {}) {}

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  if (width < 0 || height < 0) throw std::invalid_argument("bitmap size below zero");
  // Widened before multiplying, so the product is not computed in int; 2 by 3 pixels need 24
  // bytes.
  const auto bytes = static_cast<std::size_t>(width) * height * 4;
  // An empty vector stands for no pixels given and is filled with zeros.
  if (pixels_.empty()) pixels_.resize(bytes);
  if (pixels_.size() != bytes) throw std::invalid_argument("bitmap pixels do not match its size");
}

Rgba Bitmap::at(int x, int y) const {
  const auto* p = row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Clear(Rgba colour) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = colour.r;
    pixels_[i + 1] = colour.g;
    pixels_[i + 2] = colour.b;
    pixels_[i + 3] = colour.a;
  }
}

}  // namespace hatchway
