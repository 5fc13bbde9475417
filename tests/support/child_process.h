#pragma once
// A program run by a test: started with fork and exec, its standard output read line by line
// with a time limit, stopped with a signal and a bounded wait; killed if the test ends first,
// also when the test process dies.
// A program of this build starts under the emulator when the build runs its programs under one
// (a build for another processor); the host's own programs (nginx, Xvfb) start as they are.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hatchway::test {

// The words that start program: the emulator's first when program lies in this build's folder
// and the build has one.
std::vector<std::string> ProgramArgv(const std::filesystem::path& program);
// The same as a shell command line's first words, for tests that start a program through the
// shell ("prlimit ... " + ProgramCommand(p) + " --help").
std::string ProgramCommand(const std::filesystem::path& program);

// Whether this build's programs run under an emulator.
bool UnderEmulator();

class ChildProcess {
 public:
  // argv[0] is the program's path. Standard error goes to stderrFile when given.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& stderrFile = {});
  ~ChildProcess();  // SIGTERM, after 5 s SIGKILL
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output without its "\n"; nullopt at its end or after limit.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
  // Sends signal and waits up to limit: the exit code, 128 + signal when a signal ended it, or
  // nullopt when it still runs.
  std::optional<int> Stop(int signal, std::chrono::milliseconds limit);
  // Whether it has ended by itself (without waiting).
  bool Exited();
  pid_t pid() const { return pid_; }

 private:
  std::optional<int> Reap(bool wait);
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

}  // namespace hatchway::test
