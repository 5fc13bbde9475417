// The tools load only what they use: no Lua, no window (SDL2), no text rendering (HarfBuzz). The
// dynamic loader's own trace lists every library a run loads, dlopen included.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_command.h"

namespace hatchway::test {
namespace {

std::vector<std::string> LoadedLibraries(const std::string& program) {
  // Through the emulator when this build's programs run under one: the traced loader is the program's own.
  const auto r = RunCommand("LD_DEBUG=libs " + ProgramCommand(std::string(HATCHWAY_BINARY_DIR) + "/apps/" + program) +
                            " --help");
  EXPECT_EQ(r.exitCode, 0) << program << ": " << r.out;
  std::vector<std::string> loaded;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("calling init: ");
    if (at != std::string::npos) loaded.push_back(line.substr(at + 14));
  }
  return loaded;
}

TEST(ToolLibraries, HelpLoadsNeitherLuaNorTheWindowNorTheTextRenderer) {
  for (const char* program : {"pack/hatchway-pack", "serve/hatchway-serve", "shape/hatchway-shape"}) {
    const auto loaded = LoadedLibraries(program);
    // The trace itself must be there, or the check below proves nothing.
    bool sawLibc = false;
    for (const auto& lib : loaded) {
      sawLibc |= lib.find("/libc.so") != std::string::npos;
      for (const char* unwanted : {"liblua", "libSDL2", "libharfbuzz"})
        EXPECT_EQ(lib.find(unwanted), std::string::npos) << program << " loads " << lib;
    }
    EXPECT_TRUE(sawLibc) << program << ": no loader trace";
  }
}

}  // namespace
}  // namespace hatchway::test
