#pragma once
// One process at a time on a folder: an advisory lock (flock) on a file in it, held while the
// object lives and let go by the kernel when the process ends, however it ends. The file holds
// the holder's process id, so the one refused can say who has the folder.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace hatchway {

inline constexpr const char* kFolderLockFileName = "hatchway.lock";

class FolderInUse : public std::runtime_error {
 public:
  FolderInUse(const std::filesystem::path& folder, std::string holder)
      : std::runtime_error("the folder " + folder.string() + " is in use by process " + holder),
        holder(std::move(holder)) {}
  std::string holder;  // its process id as the lock file gives it, "unknown" when it says none
};

class FolderLock {
 public:
  // Throws FolderInUse naming the folder and the holder's process id when another process holds
  // it, std::system_error when the lock file cannot be made.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace hatchway
