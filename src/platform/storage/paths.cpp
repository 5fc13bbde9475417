/*
 * Joins and checks paths in two ways. JoinPath, Appended and IsSafeRelativePath work on the text
 * alone, while ResolvedInside asks the file system, so its answer holds only for the links and
 * folders present at the call. None of them creates or opens the file named.
 */
#include "platform/storage/paths.h"

#include <algorithm>

namespace hatchway {

std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string joined(folder);
  if (!joined.empty() && !relative.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
  joined += relative;
  std::replace(joined.begin(), joined.end(), '\\', '/');
  return joined;
}

std::string Appended(std::string_view prefix, std::string_view name) {
  std::string path;
  path.reserve(prefix.size() + name.size());
  path.append(prefix).append(name);
  return path;  // not the reference append gives back, which would be copied
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    // At the last part find gives npos, which min turns into the length. For "a/" the second round
    // starts at 2, finds an empty part and refuses the path.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

std::optional<std::string> ResolvedInside(const std::filesystem::path& folder, std::string_view path) {
  namespace fs = std::filesystem;
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) return std::nullopt;
  const fs::path target = fs::weakly_canonical(fs::absolute(fs::path(path), error), error);
  if (error) return std::nullopt;
  // Compared part by part, not as a text prefix: from /data, /data/x/y gives "x/y", /data2 gives
  // "../data2" and /data itself gives ".".
  const fs::path relative = target.lexically_relative(base);
  if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
  return relative.generic_string();
}

}  // namespace hatchway
