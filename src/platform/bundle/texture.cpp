/*
 * Decodes PNG in two steps with libpng's simplified API: the header first, to check the size, then
 * the pixels into a buffer of that size.
 */
#include "platform/bundle/texture.h"

#include <png.h>

#include "platform/core/log.h"

namespace hatchway {

std::shared_ptr<Texture> Texture::FromPng(const std::string& name, const std::vector<std::uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&](const char* what) {
    Log::Error("Texture " + name + ": " + what + (image.message[0] ? std::string(": ") + image.message : ""));
    png_image_free(&image);
    return nullptr;
  };
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return fail("not a PNG image");
  // Both limits matter: 16384 x 16384 fits the dimensions but needs 1 GiB, while 8192 x 8192 needs
  // exactly 256 MiB and passes.
  if (image.width == 0 || image.height == 0 || image.width > maxDimension || image.height > maxDimension ||
      std::uint64_t{image.width} * image.height * 4 > maxPixelBytes) {
    return fail("image too large");
  }
  // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return fail("corrupt PNG data");
  auto texture = std::make_shared<Texture>(name, image.width, image.height, std::move(pixels));
  png_image_free(&image);
  return texture;
}

}  // namespace hatchway
