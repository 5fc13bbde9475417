/*
 * Converts bitmaps to PNG bytes and files, and back. WritePng encodes the whole picture in memory
 * before the atomic write, so a failed encoding leaves the target untouched. ReadPng loads the
 * whole file and leaves decoding to Texture.
 */
#include "platform/render/png_file.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/bundle/texture.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace hatchway {

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width());
  image.height = static_cast<png_uint_32>(bitmap.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.pixels().data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.pixels().data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
  }
  // The second call sets size to the bytes actually written, so any surplus is cut off.
  out.resize(size);
  return out;
}

void WritePng(const std::filesystem::path& file, const Bitmap& bitmap) {
  // Tested here so that the error names the file, which EncodePng does not know.
  if (bitmap.width() == 0 || bitmap.height() == 0) throw std::runtime_error("empty picture for " + file.string());
  WriteFileAtomic(file, EncodePng(bitmap));
}

std::optional<Bitmap> ReadPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("cannot read " + file.string());
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto texture = Texture::FromPng(file.string(), bytes);
  if (!texture) return std::nullopt;
  return Bitmap(static_cast<int>(texture->width()), static_cast<int>(texture->height()), texture->pixels());
}

}  // namespace hatchway
