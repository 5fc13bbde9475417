#pragma once
// Runs a shell command line and collects what it printed on standard output and standard error.
#include <string>

namespace hatchway::test {

struct CommandResult {
  int exitCode;  // -1 when it could not run or a signal ended it
  std::string out;
};

CommandResult RunCommand(const std::string& commandLine);

}  // namespace hatchway::test
