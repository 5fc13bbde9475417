/*
 * Turns UTF-8 text into glyph positions and then into pixels. LayOutText decodes the text, has
 * Shape make glyphs of each newline-separated paragraph, cuts the paragraphs into lines by their
 * characters' advances and aligns the lines. GlyphMasks fetches the glyphs' images and rounds
 * their places to whole pixels, and DrawText draws them. Lengths are in 1/64 pixel until that
 * rounding. A layout goes with the font set that made it, as its glyphs name faces by number.
 */
#include "platform/render/text_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/utf8.h"
#include "platform/render/raster.h"

namespace hatchway {

namespace {

// Shape neither starts a run at such a character nor reports it missing.
bool IsIgnorable(char32_t c) {
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         c == 0xFEFF;
}

bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that stays with the character before it.
bool ClosesLine(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011:
      return true;
    default:
      return false;
  }
}

// A line may end before position i (0 < i < size).
bool BreakBefore(const std::u32string& text, std::size_t i) {
  const char32_t prev = text[i - 1], next = text[i];
  // Several spaces all stay at the end of the line, where they are not measured. Tested first, so
  // closing punctuation after a space may start a line.
  if (prev == U' ') return next != U' ';
  if (ClosesLine(next)) return false;
  return IsWide(prev) || IsWide(next);
}

// To the nearest whole pixel, halves up, negatives too: 96 gives 128, -40 gives -64.
int Round64(int v) { return (v + 32) & ~63; }

struct Paragraph {
  std::u32string text;
  std::vector<ShapedGlyph> glyphs;  // in order, clusters index text
  std::vector<int> faces;           // per glyph
  std::vector<int> advance;         // per character: the advances of the glyphs it starts
};

Paragraph Shape(FontSet& fonts, std::u32string text, int size64, std::vector<char32_t>& missing) {
  Paragraph p;
  p.text = std::move(text);
  p.advance.assign(p.text.size(), 0);
  const std::size_t n = p.text.size();
  // Spaces and ignorable marks go with the face around them, so runs are not cut by them.
  auto neutral = [](char32_t c) { return c == U' ' || c == 0xA0 || IsIgnorable(c); };
  // The first character that has a face picks the one to start with, so leading spaces join its
  // run; 0 when none has.
  int current = 0;
  for (char32_t c : p.text) {
    if (int f = neutral(c) ? -1 : fonts.FaceFor(c); f >= 0) {
      current = f;
      break;
    }
  }
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (end == start) return;
    auto run = fonts.Shape(current, size64, std::span<const char32_t>(p.text).subspan(start, end - start));
    for (auto& g : run) {
      // The run counts clusters from its own start: in a run starting at 5, cluster 2 is character
      // 7 of the paragraph.
      g.cluster += static_cast<std::uint32_t>(start);
      p.advance[g.cluster] += g.xAdvance;
      p.glyphs.push_back(g);
      p.faces.push_back(current);
    }
    start = end;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = p.text[i];
    if (neutral(c) || fonts.Has(current, c)) continue;
    const int f = fonts.FaceFor(c);
    if (f < 0) {
      missing.push_back(c);
      continue;
    }
    // Closes the run before c while current is still its face.
    flush(i);
    current = f;
  }
  flush(n);
  return p;
}

}  // namespace

TextLayout LayOutText(FontSet& fonts, std::string_view utf8, float width, float height, const TextStyle& style) {
  TextLayout layout;
  // clamp would let a NaN through, and lround has no defined result for it.
  const float size = std::isnan(style.size) ? 1.0f : std::clamp(style.size, 1.0f, kMaxTextSize);
  layout.size64 = static_cast<int>(std::lround(size * 64));
  const auto metrics = fonts.Metrics(layout.size64);
  const int lineStep = static_cast<int>(std::lround(metrics.height * style.lineSpacing));
  const int maxWidth = style.wrap ? static_cast<int>(width * 64) : 0;
  const std::u32string all = DecodeUtf8(utf8);

  struct Line {
    const Paragraph* para;
    std::size_t from, to;  // characters
    int width;             // without the spaces at its end
  };
  std::vector<Paragraph> paragraphs;
  std::size_t from = 0;
  while (true) {
    const std::size_t nl = all.find(U'\n', from);
    paragraphs.push_back(Shape(fonts, all.substr(from, nl == std::u32string::npos ? nl : nl - from), layout.size64,
                               layout.missing));
    if (nl == std::u32string::npos) break;
    from = nl + 1;
  }
  // Lines point into paragraphs, so no paragraph may be added from here on.
  std::vector<Line> lines;
  std::vector<std::int64_t> before;  // of the paragraph: the advances of the characters before each
  for (const auto& p : paragraphs) {
    const std::size_t n = p.text.size();
    before.resize(n + 1);
    before[0] = 0;
    for (std::size_t i = 0; i < n; ++i) before[i + 1] = before[i] + p.advance[i];
    // Each width in one step, so that a line costs its length and not the paragraph's so far.
    auto measure = [&](std::size_t a, std::size_t b) {
      while (b > a && p.text[b - 1] == U' ') --b;
      return static_cast<int>(std::min<std::int64_t>(before[b] - before[a], std::numeric_limits<int>::max()));
    };
    // lastBreak: the last place in the line where it may end; a word wider than a whole line is
    // broken where it overflows.
    std::size_t lineStart = 0, lastBreak = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > lineStart && BreakBefore(p.text, i)) lastBreak = i;
      // A loop, as what is left after a break may still be too wide; i > lineStart leaves each
      // line at least one character. With "ab cd", 100 a character and maxWidth 350, c reaches
      // 400: the line ends at lastBreak 3 with width 200, its space not counted, and the next
      // starts at c.
      while (maxWidth > 0 && i > lineStart && p.text[i] != U' ' && measure(lineStart, i + 1) > maxWidth) {
        const std::size_t end = lastBreak > lineStart ? lastBreak : i;
        lines.push_back({&p, lineStart, end, measure(lineStart, end)});
        lineStart = end;
      }
    }
    // The rest of the paragraph. An empty one adds its empty line here, so empty text has one line
    // and "a\n" two.
    lines.push_back({&p, lineStart, n, measure(lineStart, n)});
  }

  layout.lines = static_cast<int>(lines.size());
  const int block = (layout.lines - 1) * lineStep + metrics.ascender + metrics.descender;
  // Negative when the text is taller than the rectangle: Middle then overflows at both edges,
  // Bottom at the top. With height 100 and block 2560 it is 3840, and Middle starts 1920, or 30
  // pixels, lower.
  const int room = static_cast<int>(height * 64) - block;
  int baseline = metrics.ascender + (style.vertical == TextVertical::Top      ? 0
                                     : style.vertical == TextVertical::Middle ? room / 2
                                                                              : room);
  for (const auto& line : lines) {
    const int spare = static_cast<int>(width * 64) - line.width;
    int pen = style.horizontal == TextHorizontal::Left     ? 0
              : style.horizontal == TextHorizontal::Center ? spare / 2
                                                           : spare;
    const auto& p = *line.para;
    // Glyphs come in the order of their characters: only this line's are visited.
    const auto first = std::partition_point(p.glyphs.begin(), p.glyphs.end(),
                                            [&](const ShapedGlyph& g) { return g.cluster < line.from; });
    for (auto it = first; it != p.glyphs.end() && it->cluster < line.to; ++it) {
      const std::size_t g = static_cast<std::size_t>(it - p.glyphs.begin());
      // yOffset points up while y64 grows downwards, hence the minus.
      layout.glyphs.push_back({p.faces[g], it->glyph, pen + it->xOffset, baseline - it->yOffset});
      pen += it->xAdvance;
    }
    baseline += lineStep;
  }
  return layout;
}

std::vector<PlacedMask> GlyphMasks(FontSet& fonts, const TextLayout& layout, float left, float top) {
  const int x64 = static_cast<int>(std::lround(left * 64)), y64 = static_cast<int>(std::lround(top * 64));
  std::vector<PlacedMask> out;
  out.reserve(layout.glyphs.size());
  for (const auto& g : layout.glyphs) {
    const GlyphImage& image = fonts.Render(g.face, g.glyph, layout.size64);
    if (image.width == 0) continue;
    // Summed before rounding, so the error is not made twice: 26 and 26 give 52, which is pixel 1,
    // where each alone would round to 0.
    out.push_back({Round64(x64 + g.x64) / 64 + image.left, Round64(y64 + g.y64) / 64 - image.top, &image});
  }
  return out;
}

void DrawText(Bitmap& dst, FontSet& fonts, const TextLayout& layout, float left, float top, Rgba colour) {
  // Before GlyphMasks and not after: the masks point at images that fonts handed out, which must
  // last until they are drawn.
  fonts.Trim();
  for (const auto& m : GlyphMasks(fonts, layout, left, top)) {
    DrawMask(dst, m.x, m.y, {m.image->coverage.data(), m.image->width, m.image->height, m.image->width}, colour);
  }
}

}  // namespace hatchway
