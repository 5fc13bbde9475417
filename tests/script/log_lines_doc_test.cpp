// docs/log-lines.md: it explains every fixed log text of the launcher, and its example runs.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/log.h"
#include "support/doc_text.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

TEST(LogLinesDocTest, TheReadStringxExampleRunsAsWritten) {
  const std::string module = test::DocBlock(test::ReadDoc("log-lines.md"), "lua");
  // A page without a Lua block would otherwise start the host with an empty module.
  ASSERT_FALSE(module.empty());
  test::ScriptHost host;
  // In place before the host starts, since the example logs its lines while the module starts.
  LogCapture log;
  host.Start(module);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: abc 你好 14"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: refused"));
  // An error logged along the way fails the test with its own text, even when both expected lines
  // are there.
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

// The subsystems name their fixed texts once, in texts.h: each must be in the reference.
TEST(LogLinesDocTest, EveryFixedTextIsExplained) {
  const std::string doc = test::ReadDoc("log-lines.md");
  // Group 1 is the constant's name, group 2 its text as it stands in the source. A constant
  // declared in another form is not found.
  const std::regex constant(R"re(inline constexpr std::string_view (\w+) = "([^"]*)";)re");
  for (const char* header : {"src/launch/texts.h", "src/ads/texts.h", "src/resources/texts.h"}) {
    std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/" + header);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    int found = 0;
    for (std::sregex_iterator it(source.begin(), source.end(), constant), end; it != end; ++it, ++found) {
      std::string fixed = (*it)[2].str();
      // Texts may begin or end with spaces where a value is joined on; the reference is searched
      // for the text without them.
      fixed.erase(0, fixed.find_first_not_of(' '));
      // For an empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so nothing is
      // erased.
      fixed.erase(fixed.find_last_not_of(' ') + 1);
      for (std::size_t at; (at = fixed.find("\\\"")) != std::string::npos;) fixed.replace(at, 2, "\"");
      EXPECT_NE(doc.find(fixed), std::string::npos) << header << ": " << (*it)[1] << " \"" << fixed
                                                    << "\" is not in docs/log-lines.md";
    }
    // A header that could not be opened, or one whose constants no longer fit the pattern, would
    // otherwise pass without a single comparison.
    EXPECT_GT(found, 0) << header;
  }
}

}  // namespace
}  // namespace hatchway
