#pragma once
// Writes a bundle archive: a zip whose entries are named by asset path.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hatchway {

struct ZipEntry {
  std::string name;
  std::filesystem::path file{};         // read from this file while the archive is written...
  std::vector<std::uint8_t> data = {};  // ...or these bytes, when file is empty
};

// Writes the archive to path, entries in the given order, streaming each file from disk so that
// large assets are never held in memory whole; throws PackError. On failure path may be left
// half written, for the caller to remove. The same entries give the same bytes: every entry has
// the same time and mode.
void WriteZipArchive(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

}  // namespace hatchway
