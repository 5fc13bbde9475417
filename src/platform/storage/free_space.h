#pragma once
// Room left for this process's files on the file system of a folder.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace hatchway {

// Bytes an unprivileged writer may still use there (statvfs), or in its nearest existing parent;
// nothing when it cannot be asked.
std::optional<std::uint64_t> FreeSpace(const std::filesystem::path& folder);

}  // namespace hatchway
