/*
 * Takes an exclusive, non-blocking flock on a file in the folder, then writes the process id into
 * it. A process that is refused reads that id back through ReadHolder and reports it in
 * FolderInUse. The lock belongs to the open file, so fd_ stays open for the object's life.
 */
#include "platform/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

namespace hatchway {

namespace {

// Gives up after 50 tries 10 ms apart, about half a second.
std::string ReadHolder(int fd) {
  // The holder writes its id just after taking the lock: a start at the same moment may find
  // the file still empty for a little while.
  for (int attempt = 0; attempt < 50; ++attempt) {
    char text[32];
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n > 0) {
      std::string holder(text, static_cast<std::size_t>(n));
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      if (!holder.empty()) return holder;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "unknown";
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFolderLockFileName;
  fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open the lock file " + file.string());
  int taken;
  do taken = flock(fd_, LOCK_EX | LOCK_NB);
  while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    // Saved first, since ReadHolder and close may change errno.
    const int error = errno;
    const std::string holder = error == EWOULDBLOCK ? ReadHolder(fd_) : "";
    close(fd_);
    if (error != EWOULDBLOCK) {
      throw std::system_error(error, std::generic_category(), "cannot lock " + file.string());
    }
    throw FolderInUse(folder, holder);
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  // Truncated first so that a shorter id leaves no tail: "123" written over "45678" would leave a
  // stray "8" on a second line.
  if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    const int error = errno;
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
    close(fd_);
    throw std::system_error(error, std::generic_category(), "cannot write the lock file " + file.string());
  }
}

FolderLock::~FolderLock() { close(fd_); }

}  // namespace hatchway
