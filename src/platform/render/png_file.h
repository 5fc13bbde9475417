#pragma once
// Bitmaps as PNG files (libpng): screenshots and reference pictures.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/render/bitmap.h"

namespace hatchway {

// The same bitmap always gives the same bytes.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);
// Throws std::runtime_error naming file when it exists and is not a regular file (a device node,
// a FIFO, a folder): the atomic write would replace it, and a picture never should.
void CheckPictureTarget(const std::filesystem::path& file);
// Written atomically, after CheckPictureTarget; std::runtime_error or std::system_error naming the
// file on failure.
void WritePng(const std::filesystem::path& file, const Bitmap& bitmap);
// nullopt with an error line when the file cannot be read or is not a PNG image.
std::optional<Bitmap> ReadPng(const std::filesystem::path& file);

}  // namespace hatchway
