#include "platform/storage/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/parallel_for.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempSuffix = ".part";
constexpr std::size_t kRandomDigits = 16;
constexpr std::uint64_t kWriteBehind = std::uint64_t{1} << 20;
// Keeps ".<name>.<pid>.<random>.part" under the usual 255-byte limit of a file name.
constexpr std::size_t kMaxNameInTemp = 200;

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

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

Fd OpenRoot(const fs::path& folder) {
  Fd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0 && errno != ENOENT) ThrowErrno(errno, "cannot open folder " + folder.string());
  return root;
}

// Reads the folder at relative (below the open folder root, "" for root itself): calls
// onFile(dirFd, prefix, name) for each regular file, where prefix is relative with a trailing
// "/" (empty at the top), and onFolder(path relative to root) for each subfolder. Folders are
// opened relative to root, so no full path is built per entry. A folder removed meanwhile is
// empty.
template <typename OnFile, typename OnFolder>
void ReadFolder(int root, const fs::path& folder, const std::string& relative, OnFile&& onFile,
                OnFolder&& onFolder) {
  const int fd = ::openat(root, relative.empty() ? "." : relative.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;
    ThrowErrno(errno, "cannot open folder " + (folder / relative).string());
  }
  DirPtr dir(::fdopendir(fd));
  if (!dir) {
    const int error = errno;
    ::close(fd);
    ThrowErrno(error, "cannot read folder " + (folder / relative).string());
  }
  const std::string prefix = relative.empty() ? relative : relative + "/";
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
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

// The folders still to read, shared by the threads of one listing.
class FolderQueue {
 public:
  // The next folder into relative; false once every folder is read or one has failed.
  bool Take(std::string& relative) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_.empty() || reading_ == 0 || failure_; });
    if (pending_.empty() || failure_) return false;
    relative = std::move(pending_.back());
    pending_.pop_back();
    ++reading_;
    return true;
  }
  // The folder taken last by this thread is read; found are its subfolders.
  void Done(std::vector<std::string>& found) {
    {
      std::lock_guard lock(mutex_);
      for (auto& sub : found) pending_.push_back(std::move(sub));
      --reading_;
    }
    found.clear();
    changed_.notify_all();
  }
  void Fail(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = failure;
      --reading_;
    }
    changed_.notify_all();
  }
  std::exception_ptr failure() const { return failure_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> pending_{std::string()};
  std::size_t reading_ = 0;
  std::exception_ptr failure_;
};

bool IsHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The writer's pid when name is a temporary file of WriteFileAtomic, else 0.
pid_t TempFileWriter(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTempSuffix)) return 0;
  std::string_view core = name.substr(1, name.size() - 1 - kTempSuffix.size());
  const auto randomDot = core.rfind('.');
  if (randomDot == std::string_view::npos) return 0;
  const std::string_view random = core.substr(randomDot + 1);
  if (random.size() != kRandomDigits || !IsHex(random)) return 0;
  core = core.substr(0, randomDot);
  const auto pidDot = core.rfind('.');
  if (pidDot == std::string_view::npos || pidDot == 0) return 0;  // the name part is never empty
  const std::string_view digits = core.substr(pidDot + 1);
  if (digits.empty() || digits.size() > 9 || digits.front() == '0') return 0;
  pid_t pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool ProcessIsAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::string TempFileName(const std::string& name) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Cut at the start of a UTF-8 sequence, never inside one.
  std::size_t keep = std::min(name.size(), kMaxNameInTemp);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits(kRandomDigits, '0');
  std::uint64_t bits = random();
  for (char& c : digits) {
    c = kDigits[bits & 0xF];
    bits >>= 4;
  }
  return "." + name.substr(0, keep) + "." + std::to_string(::getpid()) + "." + digits +
         std::string(kTempSuffix);
}

int WriteAll(int fd, std::span<const std::uint8_t> data) {
  const std::uint8_t* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, std::min<std::size_t>(left, std::size_t{1} << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string joined(folder);
  if (!joined.empty() && !relative.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
  joined += relative;
  std::replace(joined.begin(), joined.end(), '\\', '/');
  return joined;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  const fs::path folder = target_.parent_path();
  const std::string name = target_.filename().string();
  if (name.empty()) Fail(EISDIR, "no file name");
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Fail(ec.value(), "cannot create folder");
  }
  // O_EXCL never reuses a file; a clash of the random part only costs another try.
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = folder / TempFileName(name);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt == 3)) Fail(errno, "cannot create temporary file");
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFile::Fail(int error, const char* step) const {
  ThrowErrno(error, "WriteFileAtomic " + target_.string() + ": " + step);
}

void AtomicFile::Write(std::span<const std::uint8_t> data) {
  if (fd_ < 0 || WriteAll(fd_, data) != 0) Fail(fd_ < 0 ? EBADF : errno, "cannot write");
  written_ += data.size();
  if (written_ - writeBackFrom_ >= kWriteBehind) {
    // Only starts the writing; a failure shows in Sync.
    ::sync_file_range(fd_, static_cast<off_t>(writeBackFrom_), static_cast<off_t>(written_ - writeBackFrom_),
                      SYNC_FILE_RANGE_WRITE);
    writeBackFrom_ = written_;
  }
}

void AtomicFile::Sync() {
  if (fd_ < 0) return;
  if (::fsync(fd_) != 0) Fail(errno, "cannot sync");
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(errno, "cannot close");
}

void AtomicFile::Commit(bool syncFolder) {
  Sync();
  if (committed_) return;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno, "cannot rename over target");
  committed_ = true;
  if (!syncFolder) return;
  // The rename itself lives in the folder: sync it too, or a power cut may undo it.
  const fs::path folder = target_.parent_path();
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) Fail(errno, "cannot sync folder");
}

void WriteFileAtomic(const fs::path& target, std::span<const std::uint8_t> data) {
  AtomicFile file(target);
  file.Write(data);
  file.Commit();
}

std::size_t RemoveStaleTempFiles(const fs::path& folder) {
  std::size_t removed = 0;
  WalkRegularFiles(folder, [&](int dirFd, const std::string&, const char* name) {
    const pid_t writer = TempFileWriter(name);
    if (writer == 0 || ProcessIsAlive(writer)) return;
    if (::unlinkat(dirFd, name, 0) == 0) ++removed;
  });
  return removed;
}

namespace {

// Every regular file below folder as made by entry(dirFd, prefix, name, out), which appends to
// out or leaves it (a file gone meanwhile).
template <typename Entry, typename MakeEntry>
std::vector<Entry> ListRegularFiles(const fs::path& folder, MakeEntry&& entry) {
  const Fd root = OpenRoot(folder);
  if (root.get() < 0) return {};
  // Folders are read on several threads: the listing is mostly waiting on the kernel, and a
  // catalogue's folder holds tens of thousands of files.
  const std::size_t threads = ParallelThreads();
  FolderQueue queue;
  std::vector<std::vector<Entry>> lists(threads);
  auto read = [&](std::vector<Entry>& files) {
    std::string relative;
    std::vector<std::string> found;
    while (queue.Take(relative)) {
      try {
        ReadFolder(
            root.get(), folder, relative,
            [&](int dirFd, const std::string& prefix, const char* name) { entry(dirFd, prefix, name, files); },
            [&](std::string sub) { found.push_back(std::move(sub)); });
      } catch (...) {
        queue.Fail(std::current_exception());
        return;
      }
      queue.Done(found);
    }
  };
  std::vector<std::jthread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(read, std::ref(lists[t]));
  read(lists[0]);
  helpers.clear();
  if (queue.failure()) std::rethrow_exception(queue.failure());
  std::vector<Entry> files = std::move(lists[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    files.insert(files.end(), std::make_move_iterator(lists[t].begin()), std::make_move_iterator(lists[t].end()));
  }
  return files;
}

std::string RelativePath(const std::string& prefix, const char* name) {
  std::string path;
  path.reserve(prefix.size() + std::char_traits<char>::length(name));
  return path.append(prefix).append(name);
}

}  // namespace

std::vector<std::string> ListFilesRecursive(const fs::path& folder) {
  return ListRegularFiles<std::string>(folder, [](int, const std::string& prefix, const char* name, auto& out) {
    out.push_back(RelativePath(prefix, name));
  });
}

std::vector<ListedFile> ListFilesWithSizes(const fs::path& folder) {
  return ListRegularFiles<ListedFile>(folder, [](int dirFd, const std::string& prefix, const char* name, auto& out) {
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    out.push_back({RelativePath(prefix, name), static_cast<std::uint64_t>(st.st_size)});
  });
}

}  // namespace hatchway
