#include "platform/storage/free_space.h"

#include <sys/statvfs.h>

#include <cerrno>

namespace hatchway {

std::optional<std::uint64_t> FreeSpace(const std::filesystem::path& folder) {
  // A folder not made yet will be made on the file system of its nearest parent.
  for (std::filesystem::path at = folder.empty() ? "." : folder;; at = at.parent_path()) {
    struct statvfs st {};
    if (::statvfs(at.c_str(), &st) == 0) return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    if (errno != ENOENT || at == at.parent_path() || at.parent_path().empty()) return std::nullopt;
  }
}

}  // namespace hatchway
