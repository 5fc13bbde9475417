/*
 * Builds and checks path strings as plain text, without asking the file system anything.
 */
#include "platform/storage/paths.h"

#include <algorithm>

namespace hatchway {

std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string joined(folder);
  if (!joined.empty() && !relative.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
  joined += relative;
  // This runs over the whole result, so backslashes that came in with folder are turned as well.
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
    // The last part has no "/" after it, so npos is clamped to the length. "a/b" gives "a", then
    // "b" with end 3, and passes; "a/" gives "a", then an empty part, and fails.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}


}  // namespace hatchway
