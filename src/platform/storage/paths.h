#pragma once
// Paths of the files the system downloads and stores: joining, and telling outside names that
// stay inside their folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hatchway {

// folder + "/" + relative, with "\" turned into "/". No "/" is added after an empty folder or
// one that already ends in a separator, nor before an empty relative. An absolute relative is
// appended like any other: check outside input with IsSafeRelativePath first.
std::string JoinPath(std::string_view folder, std::string_view relative);

// prefix + name in one allocation, for a prefix that already ends in its separator (a folder
// joined once for many names).
std::string Appended(std::string_view prefix, std::string_view name);

// A relative path that stays inside its folder: not empty, not absolute, no "." or ".." part,
// no empty part, no "\" and no NUL.
bool IsSafeRelativePath(std::string_view path);

// Where path lands inside folder once "..", "." and symbolic links are resolved as the system
// would resolve them: relative to the resolved folder, parts joined by "/". nullopt when it lands
// on the folder itself or outside it, or holds a NUL. A relative path starts at the current
// folder, as any file call would take it.
std::optional<std::string> ResolvedInside(const std::filesystem::path& folder, std::string_view path);

}  // namespace hatchway
