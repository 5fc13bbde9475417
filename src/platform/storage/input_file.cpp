/*
 * Reads a whole regular file into a string, bounded by a limit. The file is opened first and then
 * checked through its descriptor, so the checks and the reads concern the same file even if the
 * path is replaced meanwhile. The reported size only sets the first buffer; the read loop goes on
 * to end of file and applies the limit again. Failures go through Refuse, which puts the file name
 * in front.
 */
#include "platform/storage/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hatchway {

namespace {

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& what) {
  throw std::runtime_error(file.string() + ": " + what);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string ReadInputFile(const std::filesystem::path& file, std::size_t limit) {
  // Without O_NONBLOCK opening a FIFO waits for a writer.
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) Refuse(file, std::string("cannot be read (") + std::strerror(errno) + ")");
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) Refuse(file, std::string("cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode)) Refuse(file, "is not a regular file");
  const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
  if (static_cast<std::size_t>(st.st_size) > limit) Refuse(file, tooLarge);
  // One byte more than the limit tells a file that grew since.
  std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t at = 0;
  for (;;) {
    if (at == text.size()) {
      // A full buffer longer than the limit proves the file too large. With limit 100 and a
      // reported size of 60, the buffer goes from 61 to 101 bytes, and filling all 101 is refused.
      if (text.size() > limit) Refuse(file, tooLarge);
      text.resize(std::min(limit + 1, text.size() * 2));
    }
    const ssize_t n = ::read(fd.get(), text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse(file, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (n == 0) break;
    at += static_cast<std::size_t>(n);
  }
  // Drops the unused zero bytes, also when the file shrank.
  text.resize(at);
  return text;
}

}  // namespace hatchway
