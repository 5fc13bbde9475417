#pragma once
// Bundles for tests: zip archives of named entries, built in memory with libzip.
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hatchway::test {

using BundleEntries = std::vector<std::pair<std::string, std::string>>;  // entry name, content

// The bytes of a zip archive holding the entries; throws std::runtime_error on a libzip failure.
// With a size, padded to exactly that many bytes by an archive comment (as a bundle of a given
// manifest size), or std::runtime_error when it cannot be.
std::string ZipBytes(const BundleEntries& entries, std::size_t size = 0);
// Writes ZipBytes(entries) to file, creating its folders.
void WriteBundle(const std::filesystem::path& file, const BundleEntries& entries);

}  // namespace hatchway::test
