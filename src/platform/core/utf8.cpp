/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8 asks Utf8SequenceLength about each
 * position and assembles bits only from a sequence it has accepted whole. AppendUtf8 goes the
 * other way, choosing one to four bytes by the size of the value.
 */
#include "platform/core/utf8.h"

namespace hatchway {
namespace {

bool InRange(std::uint8_t b, int lo, int hi) { return b >= lo && b <= hi; }

}  // namespace

std::size_t Utf8SequenceLength(const std::uint8_t* p, std::size_t left) {
  std::uint8_t b = p[0];
  if (b < 0x80) return 1;
  std::size_t n;
  int lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (InRange(b, 0xC2, 0xDF)) {
    n = 2;
  } else if (InRange(b, 0xE0, 0xEF)) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (InRange(b, 0xF0, 0xF4)) {
    n = 4;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end of the text is never read past
  // it.
  if (left < n || !InRange(p[1], lo, hi)) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (!InRange(p[i], 0x80, 0xBF)) return 0;
  }
  return n;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t n = Utf8SequenceLength(p + at, text.size() - at);
    if (n == 0) {
      out += U'\uFFFD';
      ++at;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4. E4 BD A0
    // gives 0x4, then 0x13D, then 0x4F60.
    char32_t c = n == 1 ? p[at] : p[at] & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) c = c << 6 | (p[at + i] & 0x3F);
    out += c;
    at += n;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace hatchway
