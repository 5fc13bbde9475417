/*
 * Reads the child's pipe to its end and only then calls pclose, so long output cannot leave the
 * child blocked on a full pipe.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace hatchway::test {

CommandResult RunCommand(const std::string& commandLine) {
  CommandResult r{-1, {}};
  FILE* p = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (auto n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = ::pclose(p);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

}  // namespace hatchway::test
