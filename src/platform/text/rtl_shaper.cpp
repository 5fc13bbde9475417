#include "platform/text/rtl_shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/core/utf8.h"

namespace hatchway {
namespace {

bool InArabicScriptBlock(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x0870 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The block test limits this to Arabic script: a combining accent such as U+0301 is also of type
// NSM, but stays.
bool IsArabicMark(char32_t c) { return InArabicScriptBlock(c) && fribidi_get_bidi_type(c) == FRIBIDI_TYPE_NSM; }

// Once the forms are chosen and the line is in display order these have done their work, and a
// plain text element would draw them as boxes. U+FEFF is also what FriBidi leaves where the
// second letter of a ligature was.
bool IsSpentControl(char32_t c) {
  switch (c) {
    case 0x061C:  // arabic letter mark
    case 0x200C:  // zero-width non-joiner
    case 0x200D:  // zero-width joiner
    case 0x200E:
    case 0x200F:
    case FRIBIDI_CHAR_FILL:
      return true;
    default:
      return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
  }
}

void ShapeLine(std::u32string line, const RtlShaper::Options& options, std::string& out) {
  if (!options.showDiacritics) std::erase_if(line, IsArabicMark);
  const auto len = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> str(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiArabicProp> joining(line.size());
  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_WRTL;
  if (len > 0 && fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction,
                                                     levels.data()) == 0) {
    throw std::bad_alloc();
  }
  fribidi_get_joining_types(str.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA,
                levels.data(), len, joining.data(), str.data());
  if (len > 0 && fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), len, 0, direction, levels.data(),
                                      str.data(), nullptr) == 0) {
    throw std::bad_alloc();
  }
  // Digits change only once the line is in display order: Arabic-Indic digits are ordered by
  // other rules than European ones (a percent sign after them would change sides).
  for (FriBidiChar c : str) {
    if (options.arabicIndicDigits && c >= U'0' && c <= U'9') c = FRIBIDI_CHAR_ARABIC_ZERO + (c - U'0');
    if (!IsSpentControl(c)) AppendUtf8(out, c);
  }
}

}  // namespace

std::string RtlShaper::Shape(std::string_view text, Options options) {
  std::string out;
  // An Arabic letter takes two bytes and its presentation form three, so 20 bytes of letters can
  // become 30.
  out.reserve(text.size() * 3 / 2);
  for (;;) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    bool cr = !line.empty() && line.back() == '\r';
    // Held back from shaping so that reordering cannot move it away from the line's end.
    if (cr) line.remove_suffix(1);
    ShapeLine(DecodeUtf8(line), options, out);
    if (cr) out += '\r';
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace hatchway
