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
// Written atomically; std::runtime_error or std::system_error naming the file on failure.
void WritePng(const std::filesystem::path& file, const Bitmap& bitmap);
// nullopt with an error line when the file cannot be read or is not a PNG image.
std::optional<Bitmap> ReadPng(const std::filesystem::path& file);

}  // namespace hatchway
