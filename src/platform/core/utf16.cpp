/*
 * Converts by way of code points: surrogate pairs are split and joined here, the UTF-8 side is
 * left to DecodeUtf8 and AppendUtf8.
 */
#include "platform/core/utf16.h"

#include "platform/core/utf8.h"

namespace hatchway {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : DecodeUtf8(text)) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      c -= 0x10000;
      // U+1F600 is 0xF600 by now: the upper bits, 0x3D, give 0xD83D and the low ten, 0x200, give
      // 0xDE00.
      out += static_cast<char16_t>(0xD800 | c >> 10);
      out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The ++i consumes the low half, which would otherwise be read again as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = U'\uFFFD';
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace hatchway
