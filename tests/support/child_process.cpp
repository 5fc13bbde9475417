/*
 * Starts a program with its standard output on a pipe, reads that output against a deadline and
 * collects the exit status. The constructor prepares all words before the fork, with ProgramArgv
 * putting the emulator in front where one is needed. Exited, Stop and the destructor all learn of
 * the end through Reap, which keeps the status because a child can be waited for only once.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace hatchway::test {

std::vector<std::string> ProgramArgv(const std::filesystem::path& program) {
  const std::string path = program.lexically_normal().string();
  // The slash at the end keeps a neighbour folder such as build2 from matching the prefix build.
  const std::string build = std::filesystem::path(HATCHWAY_BINARY_DIR "/").lexically_normal().string();
  std::vector<std::string> words;
  // The emulator and its own arguments, apart by spaces.
  if (path.starts_with(build)) {
    std::istringstream emulator(HATCHWAY_TEST_EMULATOR);
    for (std::string word; emulator >> word;) words.push_back(word);
  }
  words.push_back(path);
  return words;
}

// A setting of spaces alone counts as no emulator, in line with ProgramArgv, which gets no words
// from it.
bool UnderEmulator() { return std::string_view(HATCHWAY_TEST_EMULATOR).find_first_not_of(' ') != std::string_view::npos; }

std::string ProgramCommand(const std::filesystem::path& program) {
  std::string line;
  for (const auto& word : ProgramArgv(program)) {
    line += line.empty() ? "'" : " '";
    // A quote inside a word closes the quoted text, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& stderrFile) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the started program. The copy that dup2 makes as
  // standard output does not carry the flag and stays open.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> words = ProgramArgv(argv.at(0));
  words.insert(words.end(), argv.begin() + 1, argv.end());
  std::vector<char*> args;
  // The pointers refer to the strings in words, which must not change before exec.
  for (const auto& a : words) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int err = stderrFile.empty() ? -1 : ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec. A test process that dies (a crash, a
    // time-out's SIGKILL) takes the program with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would ever come. A changed parent id
    // shows that case.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  // The parent gives up its copies. With its own write end still open, read would never see the
  // end of the output.
  if (err >= 0) ::close(err);
  ::close(pipeFds[1]);
  stdout_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
  // A chance to stop its own children first (nginx's workers), then no more waiting.
  if (!Stop(SIGTERM, std::chrono::seconds(5))) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  ::close(stdout_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Buffered text is searched before the clock is checked, so a line already read is returned
    // even with a limit of 0. After reading "a\nb", "a" is returned and "b" waits for the rest of
    // its line.
    if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{stdout_, POLLIN, 0};
    // A time-out or an interrupted poll goes round again, and the deadline check above ends the
    // loop.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(stdout_, buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

std::optional<int> ChildProcess::Reap(bool wait) {
  if (status_) return status_;
  int status = 0;
  if (::waitpid(pid_, &status, wait ? 0 : WNOHANG) != pid_) return std::nullopt;
  // A program ended by SIGKILL, signal 9, gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

bool ChildProcess::Exited() { return Reap(false).has_value(); }

std::optional<int> ChildProcess::Stop(int signal, std::chrono::milliseconds limit) {
  // Once the child is reaped its id may belong to another process, so no signal is sent then.
  if (!status_) ::kill(pid_, signal);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

}  // namespace hatchway::test
