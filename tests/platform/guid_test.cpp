/*
 * Checks the form of new ids and that a thousand made in a row all differ.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/core/guid.h"

namespace hatchway {
namespace {

TEST(GuidTest, ThirtyTwoLowerCaseHexDigitsNeverRepeating) {
  std::set<std::string> seen;
  const std::regex form("[0-9a-f]{32}");
  for (int i = 0; i < 1000; ++i) {
    const std::string g = NewGuid();
    ASSERT_TRUE(std::regex_match(g, form)) << g;
    seen.insert(g);
  }
  // The set drops duplicates, so a full count means no two were equal.
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace hatchway
