// The version file's lines and the host label of the server that sent it.
#include <gtest/gtest.h>

#include "launch/version_answer.h"

namespace hatchway {
namespace {

// The first line is the version and the second the server name. Without any line end the name
// defaults to "cs", but a line end with nothing after it gives an empty name. Only "\r" is
// stripped, so "7 " keeps its space.
TEST(VersionAnswerTest, LinesOfTheVersionFile) {
  struct Case {
    const char* text;
    const char* version;
    const char* server;
  };
  for (const Case& c : {Case{"7\r\nxy\r\n", "7", "xy"}, Case{"7", "7", "cs"}, Case{"7 \n", "7 ", ""},
                        Case{"7\nxy\nmore\n", "7", "xy"}, Case{"1.2.3/beta\n", "1.2.3/beta", ""}}) {
    SCOPED_TRACE(c.text);
    std::string why;
    auto answer = ReadVersionAnswer(c.text, why);
    ASSERT_TRUE(answer) << why;
    EXPECT_EQ(answer->version, c.version);
    EXPECT_EQ(answer->server, c.server);
  }
}

TEST(VersionAnswerTest, HostLabel) {
  struct Case {
    const char* url;
    const char* label;
  };
  for (const Case& c : {Case{"https://cdn1.example.com/game", "cdn1"}, Case{"http://127.0.0.1:8080", "127"},
                        Case{"http://localhost:8080/cdn", "localhost"}, Case{"http://dev", "dev"},
                        Case{"http://dev/rs_x", "dev"}}) {
    EXPECT_EQ(HostLabel(c.url), c.label) << c.url;
  }
}

}  // namespace
}  // namespace hatchway
