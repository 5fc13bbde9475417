#pragma once
// Text in a rectangle: split into runs of one face, shaped, broken into lines at spaces (not at
// no-break spaces) and between Chinese characters, aligned, and drawn glyph by glyph.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/font_set.h"

namespace hatchway {

enum class TextHorizontal { Left, Center, Right };
enum class TextVertical { Top, Middle, Bottom };

// The largest size text is drawn at, in pixels: far above any screen's need, and a glyph image
// at it is still a few MiB.
inline constexpr float kMaxTextSize = 2048;

struct TextStyle {
  float size = 14;  // pixels
  float lineSpacing = 1;
  TextHorizontal horizontal = TextHorizontal::Left;
  TextVertical vertical = TextVertical::Top;
  bool wrap = true;
};

struct PlacedGlyph {
  int face = 0;
  std::uint32_t glyph = 0;
  int x64 = 0;  // pen, from the rectangle's left edge, in 1/64 pixel
  int y64 = 0;  // baseline, from the rectangle's top edge downwards
};

struct TextLayout {
  int size64 = 0;
  std::vector<PlacedGlyph> glyphs;
  std::vector<char32_t> missing;  // characters that no face has, drawn as the first face's box
  int lines = 0;
};

// Bytes that are not UTF-8 stand for U+FFFD. A size past kMaxTextSize is drawn at kMaxTextSize.
TextLayout LayOutText(FontSet& fonts, std::string_view utf8, float width, float height, const TextStyle& style);
// The glyphs of a layout with its rectangle's top-left corner at (left, top), in pixels, each
// with the pixel of its image's top-left corner.
struct PlacedMask {
  int x = 0, y = 0;
  const GlyphImage* image = nullptr;
};
std::vector<PlacedMask> GlyphMasks(FontSet& fonts, const TextLayout& layout, float left, float top);
void DrawText(Bitmap& dst, FontSet& fonts, const TextLayout& layout, float left, float top, Rgba colour);

}  // namespace hatchway
