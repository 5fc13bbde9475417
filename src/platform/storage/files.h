#pragma once
// File helpers for what the system downloads and stores.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hatchway {

// folder + "/" + relative, with "\" turned into "/".
std::string JoinPath(std::string_view folder, std::string_view relative);

// A relative path that stays inside its folder: not empty, not absolute, no "." or ".." part,
// no empty part, no "\" and no NUL.
bool IsSafeRelativePath(std::string_view path);

// Writes data to a temporary file beside target and renames it over target, so target is either
// the old file or the whole new one. Creates missing parent folders. Throws std::system_error.
void WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> data);

// Removes the temporary files that WriteFileAtomic leaves when its process dies mid-write, in
// folder and below. Returns how many it removed; a missing folder is none.
std::size_t RemoveStaleTempFiles(const std::filesystem::path& folder);

// Every regular file below folder, as paths relative to it with "/" separators, in no set
// order. A missing folder gives an empty list.
std::vector<std::string> ListFilesRecursive(const std::filesystem::path& folder);

}  // namespace hatchway
