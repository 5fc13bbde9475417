#pragma once
// Bundles for tests: zip archives of named entries, built in memory with libzip.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hatchway::test {

using BundleEntries = std::vector<std::pair<std::string, std::string>>;  // entry name, content

// The bytes of a zip archive holding the entries; throws std::runtime_error on a libzip failure.
std::string ZipBytes(const BundleEntries& entries);
// Writes ZipBytes(entries) to file, creating its folders.
void WriteBundle(const std::filesystem::path& file, const BundleEntries& entries);

}  // namespace hatchway::test
