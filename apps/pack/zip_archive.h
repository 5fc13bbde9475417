#pragma once
// Writes a bundle archive in memory: a zip whose entries are named by asset path.
#include <cstdint>
#include <string>
#include <vector>

namespace hatchway {

struct ZipEntry {
  std::string name;
  std::vector<std::uint8_t> data;
};

// The whole archive, entries in the given order; throws PackError.
std::vector<std::uint8_t> BuildZipArchive(const std::vector<ZipEntry>& entries);

}  // namespace hatchway
