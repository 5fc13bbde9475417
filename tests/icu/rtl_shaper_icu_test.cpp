// The right-to-left shaper against an outside reference: ICU puts each line in display order
// (ubidi) and shapes it (u_shapeArabic), letters in logical order and digits after reordering.
#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <string>

#include "platform/text/rtl_shaper.h"

namespace hatchway {
namespace {

// UTF-8 takes at least one byte for each UTF-16 unit it stands for, so size() + 1 units hold the
// text and a terminator. ICU reports the length without the terminator, and the string is cut to
// it.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(), static_cast<int32_t>(utf8.size()),
                &error);
  EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// A UTF-16 unit becomes at most three UTF-8 bytes, and a surrogate pair four for its two units, so
// size() * 3 + 1 is enough.
std::string Utf8(const std::u16string& utf16) {
  std::string out(utf16.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(), static_cast<int32_t>(utf16.size()),
              &error);
  EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string Shaped(const std::u16string& text, uint32_t options) {
  std::u16string out(text.size() + 1, u'\0');
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length = u_shapeArabic(text.data(), static_cast<int32_t>(text.size()), out.data(),
                                       static_cast<int32_t>(out.size()), options, &error);
  EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Mirroring swaps paired brackets within right-to-left runs. Dropping the direction marks can make
// the result shorter than the text, as for the line that starts with U+200F.
std::u16string DisplayOrder(const std::u16string& text) {
  UErrorCode error = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(text.size()), 0, &error);
  // The direction from the first strong character, right to left when there is none.
  ubidi_setPara(bidi, text.data(), static_cast<int32_t>(text.size()), UBIDI_DEFAULT_RTL, nullptr, &error);
  std::u16string out(text.size() + 1, u'\0');
  const int32_t length = ubidi_writeReordered(bidi, out.data(), static_cast<int32_t>(out.size()),
                                              UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &error);
  ubidi_close(bidi);
  EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
  // A negative length would turn into a huge size_t here.
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

std::string Reference(const std::string& line) {
  const std::u16string letters =
      Shaped(Utf16(line), U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK);
  // Digits change last because reordering treats the two kinds differently: a percent sign stays
  // with a European number but not with an Arabic-Indic one, so converting "50%" first could move
  // the sign.
  return Utf8(Shaped(DisplayOrder(letters), U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN));
}

// "Level 3" runs left to right from its first letter. "10 - 20" has no strong character, so it
// runs right to left and its numbers swap sides. Persian digits are not European ones, so the
// digit step leaves them alone.
TEST(RtlShaperIcu, LinesInDisplayOrderWithArabicIndicDigitsAsIcuGivesThem) {
  for (const char* line : {
           "50% خصم",          // a number and a percent sign first
           "%50 خصم",
           "-20% على كل شيء",
           "خصم 50%",
           "مرحبا 3.5%",
           "1/2 كوب",
           "10 - 20",
           "سلام abc 12",
           "abc سلام 12",
           "Level 3",
           "0123456789",
           "(سلام) [كتاب]",
           "۲۵ درصد تخفیف",
           "تخفیف ۲۵٪",
           "\u200Fالمستوى 7 من 10",
       }) {
    EXPECT_EQ(RtlShaper::Shape(line, {.showDiacritics = true, .arabicIndicDigits = true}), Reference(line)) << line;
  }
}

}  // namespace
}  // namespace hatchway
