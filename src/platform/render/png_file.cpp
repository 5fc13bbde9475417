/*
 * Converts bitmaps to PNG bytes with libpng's simplified API and moves them to and from disk.
 * Writing checks the target and the picture first, encodes wholly in memory and only then touches
 * the file, so a failed encoding leaves an existing picture as it was. Reading decodes through
 * Texture and copies the result into a Bitmap.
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
  // Zeroed because libpng expects opaque to be null and the unused fields cleared.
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
  // Size goes in as the room in out and comes back as the bytes written. Row stride 0 tells libpng
  // that the rows have no padding, as Bitmap keeps them.
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.pixels().data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
  }
  out.resize(size);
  return out;
}

void CheckPictureTarget(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  // status() follows symbolic links, so a link to a device is refused like the device itself, and
  // a dangling link counts as not found.
  const fs::file_type type = fs::status(file, error).type();
  // A path that cannot be looked at fails in the write itself, with its reason.
  if (error || type == fs::file_type::not_found || type == fs::file_type::regular) return;
  const char* kind = type == fs::file_type::directory ? "folder"
                     : type == fs::file_type::character ? "character device"
                     : type == fs::file_type::block ? "block device"
                     : type == fs::file_type::fifo ? "FIFO"
                     : type == fs::file_type::socket ? "socket"
                     : "special file";
  throw std::runtime_error("cannot write the picture " + file.string() + ": it is a " + kind +
                           ", not a regular file (pictures go only to regular files or new names); left as it is");
}

void WritePng(const std::filesystem::path& file, const Bitmap& bitmap) {
  CheckPictureTarget(file);
  // Comes after the target check, so a bad target is the error reported when both are wrong.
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
  // An image that cannot be decoded ends as nullopt, like a file that cannot be opened.
  if (!texture) return std::nullopt;
  return Bitmap(static_cast<int>(texture->width()), static_cast<int>(texture->height()), texture->pixels());
}

}  // namespace hatchway
