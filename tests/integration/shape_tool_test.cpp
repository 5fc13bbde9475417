// hatchway-shape as a content author runs it: text in on standard input, shaped lines out.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

const std::string kShape = ProgramCommand(HATCHWAY_BINARY_DIR "/apps/shape/hatchway-shape");

TEST(ShapeTool, PrintsEachLineAsTheGameSetsIt) {
  TempDir dir;
  // سلام ۱ with a fatha on seen, a Latin line, and an empty last line.
  const auto input = dir.Write("in.txt", "\u0633\u064E\u0644\u0627\u0645 1\nLevel 2\n\n");
  struct Case {
    std::string flags, want;
  };
  const Case cases[] = {
      {"", "\u0661 \uFEE1\uFEFC\uFEB3\nLevel \u0662\n\n"},
      {"--latin-digits", "1 \uFEE1\uFEFC\uFEB3\nLevel 2\n\n"},
      {"--diacritics", "\u0661 \uFEE1\uFEFC\uFEB3\u064E\nLevel \u0662\n\n"},
  };
  for (const auto& c : cases) {
    const auto r = RunCommand(kShape + " " + c.flags + " < " + input.string());
    EXPECT_EQ(r.exitCode, 0) << c.flags;
    EXPECT_EQ(r.out, c.want) << c.flags;
  }
}

TEST(ShapeTool, HelpAndBadOptions) {
  const auto help = RunCommand(kShape + " --help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--diacritics", "--latin-digits"}) EXPECT_NE(help.out.find(option), std::string::npos);
  const auto bad = RunCommand(kShape + " --no-such-option < /dev/null");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.out.find("--no-such-option"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace hatchway::test
