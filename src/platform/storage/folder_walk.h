#pragma once
// Private to the storage folder: reading folder trees by descriptor, shared by the listing and the
// sweep of stale temporary files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace hatchway::storage_detail {

namespace fs = std::filesystem;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Returns close's result so a failed write-back of the data is not missed.
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

[[noreturn]] inline void ThrowErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

inline Fd OpenRoot(const fs::path& folder) {
  Fd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0 && errno != ENOENT) ThrowErrno(errno, "cannot open folder " + folder.string());
  return root;
}

// Opens the folder at relative (below the open folder root, "" for root itself), relative to
// root so that no full path is built per folder; null when it was removed meanwhile.
inline DirPtr OpenFolder(int root, const fs::path& folder, const std::string& relative) {
  const int fd = ::openat(root, relative.empty() ? "." : relative.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return nullptr;
    ThrowErrno(errno, "cannot open folder " + (folder / relative).string());
  }
  DirPtr dir(::fdopendir(fd));
  if (!dir) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(error, "cannot read folder " + (folder / relative).string());
  }
  return dir;
}

// Reads dir, opened at relative by OpenFolder: calls onFile(dirFd, prefix, name) for each regular
// file, where prefix is relative with a trailing "/" (empty at the top), and onFolder(path
// relative to root) for each subfolder.
template <typename OnFile, typename OnFolder>
void ReadEntries(DIR* dir, const fs::path& folder, const std::string& relative, OnFile&& onFile,
                 OnFolder&& onFolder) {
  const int fd = ::dirfd(dir);
  const std::string prefix = relative.empty() ? relative : relative + "/";
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      if (errno != 0) ThrowErrno(errno, "cannot read folder " + (folder / relative).string());
      return;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    if (type == DT_REG) {
      onFile(fd, prefix, name);
    } else if (type == DT_DIR) {
      onFolder(prefix + name);
    }
  }
}

// Reads the folder at relative (see OpenFolder and ReadEntries). A folder removed meanwhile is
// empty.
template <typename OnFile, typename OnFolder>
void ReadFolder(int root, const fs::path& folder, const std::string& relative, OnFile&& onFile,
                OnFolder&& onFolder) {
  const DirPtr dir = OpenFolder(root, folder, relative);
  if (dir) ReadEntries(dir.get(), folder, relative, onFile, onFolder);
}

// Calls onFile(dirFd, prefix, name) for every regular file below folder (see ReadFolder).
template <typename OnFile>
void WalkRegularFiles(const fs::path& folder, OnFile&& onFile) {
  const Fd root = OpenRoot(folder);
  if (root.get() < 0) return;
  std::vector<std::string> pending{std::string()};
  while (!pending.empty()) {
    const std::string relative = std::move(pending.back());
    pending.pop_back();
    ReadFolder(root.get(), folder, relative, onFile, [&](std::string sub) { pending.push_back(std::move(sub)); });
  }
}

}  // namespace hatchway::storage_detail
