#pragma once
// A decoded image: 8-bit RGBA, rows top to bottom, no padding between rows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/asset.h"
#include "platform/bundle/asset_kind.h"

namespace hatchway {

class Texture final : public Asset {
 public:
  static constexpr AssetKind kind = AssetKind::Texture;
  // Larger images are refused before any pixel memory is taken.
  static constexpr std::uint32_t maxDimension = 16384;
  static constexpr std::uint64_t maxPixelBytes = 256ull << 20;

  Texture(std::string name, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels)
      : Asset(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}

  // Decodes PNG bytes; null with an error line when they are not a PNG image within the limits.
  static std::shared_ptr<Texture> FromPng(const std::string& name, const std::vector<std::uint8_t>& png);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 protected:
  void ReleaseContent() override { std::vector<std::uint8_t>().swap(pixels_); }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace hatchway
