#include "support/killed_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hatchway::test {

namespace {

// Moves whole reports out of the pipe; returns false at end of file.
bool Drain(int fd, std::vector<char>& buffer, std::vector<std::uint64_t>& reports) {
  char chunk[4096];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  buffer.insert(buffer.end(), chunk, chunk + n);
  std::size_t used = 0;
  for (; buffer.size() - used >= sizeof(std::uint64_t); used += sizeof(std::uint64_t)) {
    std::uint64_t value;
    std::memcpy(&value, buffer.data() + used, sizeof value);
    reports.push_back(value);
  }
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}

}  // namespace

KilledChild RunAndKill(std::chrono::microseconds delay, const std::function<void(const Report&)>& work) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(fds[0]);
    // A report of 8 bytes is written whole: pipes never split writes up to PIPE_BUF.
    const Report report = [fd = fds[1]](std::uint64_t value) {
      while (::write(fd, &value, sizeof value) < 0) {
        if (errno != EINTR) ::_exit(3);
      }
    };
    try {
      work(report);
    } catch (...) {
      ::_exit(4);
    }
    ::_exit(0);
  }
  ::close(fds[1]);

  // Keep reading while the child runs, so a full pipe never stalls it before the kill.
  KilledChild result;
  std::vector<char> buffer;
  const auto killAt = std::chrono::steady_clock::now() + delay;
  bool open = true;
  for (auto now = std::chrono::steady_clock::now(); open && now < killAt; now = std::chrono::steady_clock::now()) {
    pollfd readable{fds[0], POLLIN, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - now).count();
    if (::poll(&readable, 1, static_cast<int>(wait)) > 0) open = Drain(fds[0], buffer, result.reports);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  while (open) open = Drain(fds[0], buffer, result.reports);  // the child is gone: this reaches end of file
  ::close(fds[0]);
  return result;
}

}  // namespace hatchway::test
