/*
 * Checks the decoding of strings stored as a two-byte little-endian character count followed by
 * UTF-8 text. Each case also compares the reader's position, because the next read starts from
 * there.
 */
#include "services/binary_reader_utils.h"

#include <gtest/gtest.h>

namespace hatchway {
namespace {

// Callers build the string with an explicit length, which keeps zero bytes that a plain literal
// would end at.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(BinaryReaderUtilsTest, ReadsCountedCharactersAndMovesPastThem) {
  struct Case {
    std::string bytes;
    std::string expected;
    std::size_t position;
  };
  // For "é中a!" with a count of 3, the position is 2 for the count plus 2 + 3 + 1 bytes, which
  // gives 8. The literals are split after the escapes because a hex escape would otherwise swallow
  // a following letter such as a.
  const Case cases[] = {
      {std::string("\x03\x00" "abcd", 6), "abc", 5},
      {std::string("\x00\x00" "abc", 5), "", 2},
      {std::string("\x03\x00", 2) + "é中a!", "é中a", 8},     // characters, not bytes
      {std::string("\x02\x00", 2) + "😀x", "😀x", 7},
      {std::string("\x02\x00\xff" "a", 4), "\xEF\xBF\xBD" "a", 4},  // a stray byte is one replacement character
      {std::string("\x02\x00\xe4\xb8" "a", 5), "\xEF\xBF\xBD\xEF\xBF\xBD", 4},  // a cut sequence
      {std::string("\x01\x01", 2) + std::string(257, 'z'), std::string(257, 'z'), 259},  // little-endian count
  };
  for (const auto& c : cases) {
    BinaryReader reader(Bytes(c.bytes));
    EXPECT_EQ(BinaryReaderUtils::ReadStringx(reader), c.expected);
    EXPECT_EQ(reader.position(), c.position);
  }
}

TEST(BinaryReaderUtilsTest, StringsFollowOneAnother) {
  BinaryReader reader(Bytes(std::string("\x02\x00" "ab" "\x01\x00" "c", 7)));
  EXPECT_EQ(BinaryReaderUtils::ReadStringx(reader), "ab");
  EXPECT_EQ(BinaryReaderUtils::ReadStringx(reader), "c");
  EXPECT_EQ(reader.position(), reader.length());
}

TEST(BinaryReaderUtilsTest, DataEndingEarlyIsAnError) {
  struct Case {
    std::string bytes;
    std::size_t positionAfter;
  };
  const Case cases[] = {
      {std::string("\x05\x00" "abc", 5), 2},        // a count longer than the data
      {std::string("\x02\x00", 2) + "中", 2},       // multi-byte characters, one short
      {std::string("\x03", 1), 0},                  // not even the count
      {std::string(), 0},
  };
  for (const auto& c : cases) {
    BinaryReader reader(Bytes(c.bytes));
    EXPECT_THROW(BinaryReaderUtils::ReadStringx(reader), BinaryReaderError);
    // Once the count was readable the position stays just behind it, at 2, and none of the partial
    // text is consumed.
    EXPECT_EQ(reader.position(), c.positionAfter);
  }
}

}  // namespace
}  // namespace hatchway
