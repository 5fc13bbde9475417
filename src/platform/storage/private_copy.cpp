/*
 * Reads whole files through a descriptor, opened either on the path itself or on an unnamed copy
 * that the object keeps open for its whole life. Both ways end in ReadAll, which takes the size
 * from the descriptor. Fail builds its exception from errno, so nothing that may change errno can
 * come between a failed call and it.
 */
#include "platform/storage/private_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace hatchway {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const char* step) {
  throw std::system_error(errno, std::generic_category(), std::string(step) + " " + file.string());
}

std::vector<std::uint8_t> ReadAll(int fd, const std::filesystem::path& file) {
  struct stat st;
  if (::fstat(fd, &st) != 0) Fail(file, "cannot read");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Reading by position ignores the descriptor's offset, which the copy left at its end, so Read
    // can be called again and again.
    const ssize_t n = ::pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // shorter than it was a moment ago
    if (n <= 0) Fail(file, "cannot read");
    at += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(file, "cannot open");
  try {
    auto bytes = ReadAll(fd, file);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

PrivateCopy::PrivateCopy(const std::filesystem::path& file) : file_(file) {
  const int source = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) Fail(file_, "cannot open");
  const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  ssize_t n = fd_ < 0 ? -1 : 1;
  // n starts at 1 to enter the loop. Each call moves both offsets on by at most 1 GiB, and 0 means
  // the source has ended.
  while (n > 0 || (n < 0 && fd_ >= 0 && errno == EINTR)) {
    n = ::copy_file_range(source, nullptr, fd_, nullptr, std::size_t{1} << 30, 0);
  }
  // Kept because either close below may overwrite errno.
  const int error = errno;
  ::close(source);
  if (n < 0) {
    // A constructor that throws gets no destructor call, so the descriptor is closed by hand.
    if (fd_ >= 0) ::close(fd_);
    errno = error;
    Fail(file_, "cannot copy");
  }
}

PrivateCopy::~PrivateCopy() { ::close(fd_); }

std::vector<std::uint8_t> PrivateCopy::Read() const { return ReadAll(fd_, file_); }

}  // namespace hatchway
