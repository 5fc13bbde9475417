/*
 * Checks that valid text converts between UTF-8 and UTF-16 without loss, running every case in
 * both directions, and that malformed input still yields a result, with U+FFFD standing in for
 * each bad byte or unpaired surrogate.
 */
#include "platform/core/utf16.h"

#include <gtest/gtest.h>

namespace hatchway {
namespace {

TEST(Utf16Test, ValidTextGoesBothWaysUnchanged) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // The explicit length of 3 keeps what follows the embedded zero.
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\xC3\xA9", u"\u00E9"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\xD800\xDC00"},  // U+10000, the first past the plane
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // U+1F600
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF, the last
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16Test, WhatIsNotValidBecomesAReplacementCharacter) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate written in UTF-8
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98"), u"\uFFFD\uFFFD\uFFFD");  // a cut sequence
  const std::u16string loneHigh = u"\xD83D" "x", loneLow = u"x\xDE00", reversed = u"\xDE00\xD83D";
  EXPECT_EQ(Utf16ToUtf8(loneHigh), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(loneLow), "x\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");  // at the very end
}

}  // namespace
}  // namespace hatchway
