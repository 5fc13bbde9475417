/*
 * Replaces a file by filling a second one and renaming it over the target once its bytes are
 * synced. A constructor opens the temporary file, Write appends to it, and Commit runs Sync, the
 * rename and, if asked, a folder sync, in that order; WriteFileAtomic is these steps in one call.
 * TempFileName and TempFileWriter build and parse the same name format, by which
 * RemoveStaleTempFiles finds what dead processes left, so a change to one needs the same change in
 * the other.
 */
#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "platform/storage/folder_walk.h"

namespace hatchway {
namespace fs = std::filesystem;
using storage_detail::Fd;
using storage_detail::ThrowErrno;

namespace {

constexpr std::string_view kTempSuffix = ".part";
constexpr std::size_t kRandomDigits = 16;
constexpr std::uint64_t kWriteBehind = std::uint64_t{1} << 20;
// Keeps ".<name>.<pid>.<random>.part" under the usual 255-byte limit of a file name.
constexpr std::size_t kMaxNameInTemp = 200;

bool IsHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The writer's pid when name is a temporary file of WriteFileAtomic, else 0.
pid_t TempFileWriter(std::string_view name) {
  // Parsed from the right, so dots in the name part do no harm:
  // ".save.json.4711.0123456789abcdef.part" loses its first dot and suffix, then splits at the
  // last dot into the random digits and at the one before into pid 4711.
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
  // Nine digits stay below the 32-bit limit of 2147483647, so the sum below cannot overflow.
  // Refusing a leading 0 also rules out pid 0, which stands for "not ours" here and would mean the
  // caller's own process group to kill.
  if (digits.empty() || digits.size() > 9 || digits.front() == '0') return 0;
  pid_t pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Signal 0 delivers nothing and only asks whether the process exists. EPERM means it does but
// belongs to another user, so its files must stay too.
bool ProcessIsAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::string TempFileName(const std::string& name) {
  // One generator per thread, so concurrent writers need no lock.
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Cut at the start of a UTF-8 sequence, never inside one.
  std::size_t keep = std::min(name.size(), kMaxNameInTemp);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits(kRandomDigits, '0');
  std::uint64_t bits = random();
  for (char& c : digits) {
    // Each hex digit uses up four bits, so the 16 digits take exactly the 64 bits drawn.
    c = kDigits[bits & 0xF];
    bits >>= 4;
  }
  return "." + name.substr(0, keep) + "." + std::to_string(::getpid()) + "." + digits +
         std::string(kTempSuffix);
}

// Returns -1 with errno still set by write, which the caller reports.
int WriteAll(int fd, std::span<const std::uint8_t> data) {
  const std::uint8_t* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // write may take fewer bytes than offered, so the loop moves on by n, not by the size asked
    // for.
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

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  const fs::path folder = target_.parent_path();
  const std::string name = target_.filename().string();
  // A target such as "saves/" ends in a slash and has no file name; it is refused before any
  // folder is made.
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
    // Only a name clash is tried again, and attempts 0 to 3 make four tries at most.
    if (fd_ < 0 && (errno != EEXIST || attempt == 3)) Fail(errno, "cannot create temporary file");
  }
}

AtomicFile::AtomicFile(fs::path target, fs::path partial, bool keep)
    : target_(std::move(target)), temp_(std::move(partial)), keepPartial_(true) {
  std::error_code ec;
  for (const fs::path& folder : {target_.parent_path(), temp_.parent_path()}) {
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) Fail(ec.value(), "cannot create folder");
  }
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (keep ? O_APPEND : O_TRUNC), 0666);
  if (fd_ < 0) Fail(errno, "cannot open the partial file");
  // The end is 0 after O_TRUNC, or the length kept from before. Both counters start there, so with
  // 5 MiB kept the next write-back starts at 6 MiB, not at once.
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) Fail(errno, "cannot open the partial file");
  written_ = writeBackFrom_ = static_cast<std::uint64_t>(end);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !keepPartial_) ::unlink(temp_.c_str());
}

void AtomicFile::Fail(int error, const char* step) const {
  ThrowErrno(error, "WriteFileAtomic " + target_.string() + ": " + step);
}

void AtomicFile::Write(std::span<const std::uint8_t> data) {
  // The descriptor is tested first because errno means nothing when no write was tried. After Sync
  // it is -1, so a late Write fails with EBADF.
  if (fd_ < 0 || WriteAll(fd_, data) != 0) Fail(fd_ < 0 ? EBADF : errno, "cannot write");
  written_ += data.size();
  // With pieces of 300 KiB the fourth one, at 1200 KiB, passes the 1 MiB mark and starts the disk
  // on all four.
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
  // Cleared before the result is looked at: Linux releases the descriptor even when close fails,
  // and the destructor must not close a number that may be in use again.
  fd_ = -1;
  if (closed != 0) Fail(errno, "cannot close");
}

void AtomicFile::Commit(bool syncFolder) {
  // The data must be on disk before the rename, or a power cut could leave the target's name on a
  // file without its contents.
  Sync();
  if (committed_) return;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno, "cannot rename over target");
  // Set before the folder sync, which may still throw: the temporary name is already gone, and
  // path() must give target from here on.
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
  storage_detail::WalkRegularFiles(folder, [&](int dirFd, const std::string&, const char* name) {
    const pid_t writer = TempFileWriter(name);
    if (writer == 0 || ProcessIsAlive(writer)) return;
    // Removed relative to the open folder; a file that another process removed first is not
    // counted.
    if (::unlinkat(dirFd, name, 0) == 0) ++removed;
  });
  return removed;
}

}  // namespace hatchway
