// The player driven by a script of pointer inputs (--input), as a test or a person without a
// window drives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

using ::testing::HasSubstr;

const std::string kPlayer = ProgramCommand(HATCHWAY_BINARY_DIR "/apps/hatchway/hatchway");

TEST(PointerInputTest, ABadScriptStopsThePlayerBeforeItStartsWithThePlace) {
  TempDir dir;
  const auto script = dir.Write("input.txt", "# taps\n1 tap 540 960\n2 poke 1 1\n");
  const auto r = RunCommand(kPlayer + " --persistent " + (dir / "p").string() + " --frames 5 --input " + script.string());
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr(script.string() + ":3: unknown action: poke"));
  EXPECT_THAT(RunCommand(kPlayer + " --help").out, HasSubstr("--input"));
  EXPECT_NE(RunCommand(kPlayer + " --input /nonexistent/input.txt").exitCode, 0);
}

}  // namespace
}  // namespace hatchway::test
