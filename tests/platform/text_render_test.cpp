#include "platform/render/text_render.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/text/rtl_shaper.h"

namespace hatchway {
namespace {

struct Extent {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  double cx = 0, cy = 0;
};

Extent Inked(const Bitmap& b) {
  Extent e;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      if (b.at(x, y).r == 0) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
      e.cx += x;
      e.cy += y;
      ++e.count;
    }
  if (e.count) e.cx /= e.count, e.cy /= e.count;
  return e;
}

TEST(TextRenderTest, ArabicPresentationFormsAndBothChineseScriptsHaveGlyphs) {
  auto& fonts = FontSet::System();
  const char* texts[] = {
      "Wird geladen \xc3\xa4\xc3\xb6\xc3\xbc \xc3\x9f",           // Latin with accents
      "\xd0\x97\xd0\xb0\xd0\xb3\xd1\x80\xd1\x83\xd0\xb7\xd0\xba\xd0\xb0",  // Cyrillic
      "\xe5\x8a\xa0\xe8\xbd\xbd\xe4\xb8\xad \xe5\x8a\xa0\xe8\xbc\x89\xe4\xb8\xad",  // simplified, traditional
      "\xef\xba\xb3\xef\xbb\xbc\xef\xbb\xa1",  // Arabic presentation forms, as the right-to-left fix leaves them
  };
  for (const char* text : texts) {
    const auto layout = LayOutText(fonts, text, 500, 100, {});
    EXPECT_TRUE(layout.missing.empty()) << text;
    for (const auto& g : layout.glyphs) EXPECT_NE(g.glyph, 0u) << text;
  }
  // Persian and Arabic through the right-to-left fix, marks and digits included.
  for (const char* logical : {"\xd8\xaf\xd8\xb1 \xd8\xad\xd8\xa7\xd9\x84 "
                              "\xd8\xa8\xd8\xa7\xd8\xb1\xda\xaf\xd8\xb0\xd8\xa7\xd8\xb1\xdb\x8c 12",
                              "\xd9\x84\xd8\xa7 \xd8\xb3\xd9\x8e\xd9\x84\xd8\xa7\xd9\x85"}) {
    const std::string shown = RtlShaper::Shape(logical, {.showDiacritics = true, .arabicIndicDigits = true});
    const auto layout = LayOutText(fonts, shown, 500, 100, {});
    EXPECT_TRUE(layout.missing.empty()) << logical;
    for (const auto& g : layout.glyphs) EXPECT_NE(g.glyph, 0u) << logical;
  }
  // A character no face has is reported, and still takes a place.
  const auto layout = LayOutText(fonts, "a\xf4\x8f\xbf\xbd" "b", 500, 100, {});
  EXPECT_EQ(layout.missing, std::vector<char32_t>{0x10FFFD});
  EXPECT_EQ(layout.glyphs.size(), 3u);
}

TEST(TextRenderTest, PixelsStayInsideTheRectangleWhereverAligned) {
  auto& fonts = FontSet::System();
  const int left = 30, top = 40, width = 200, height = 80;
  std::set<int> columns, rows;
  for (auto h : {TextHorizontal::Left, TextHorizontal::Center, TextHorizontal::Right}) {
    for (auto v : {TextVertical::Top, TextVertical::Middle, TextVertical::Bottom}) {
      Bitmap b(260, 160);
      b.Clear({0, 0, 0, 255});
      TextStyle style;
      style.size = 20;
      style.horizontal = h;
      style.vertical = v;
      DrawText(b, fonts, LayOutText(fonts, "Loading \xe5\x8a\xa0\xe8\xbd\xbd\xe4\xb8\xad", width, height, style), left,
               top, {255, 255, 255, 255});
      const Extent e = Inked(b);
      const auto where = "alignment " + std::to_string(int(h)) + "," + std::to_string(int(v));
      ASSERT_GT(e.count, 100) << where;
      EXPECT_GE(e.left, left) << where;
      EXPECT_LT(e.right, left + width) << where;
      EXPECT_GE(e.top, top) << where;
      EXPECT_LT(e.bottom, top + height) << where;
      columns.insert(static_cast<int>(e.cx) / 20);
      rows.insert(static_cast<int>(e.cy) / 20);
      if (h == TextHorizontal::Center) EXPECT_NEAR(e.left - left, left + width - 1 - e.right, 2) << where;
    }
  }
  // Each alignment moves the text somewhere else.
  EXPECT_EQ(columns.size(), 3u);
  EXPECT_EQ(rows.size(), 3u);
}

TEST(TextRenderTest, LinesBreakAtSpacesAndBetweenChineseCharactersButNotAtNoBreakSpaces) {
  auto& fonts = FontSet::System();
  TextStyle style;
  style.size = 20;
  const float width = LayOutText(fonts, "aaaa bbbb", 1000, 100, style).glyphs.back().x64 / 64.0f + 15;
  // The first b (after "aaaa" and its gap) ends the first line or starts the second.
  auto firstLine = [&](const char* text) {
    const auto layout = LayOutText(fonts, text, width, 100, style);
    EXPECT_EQ(layout.lines, 2) << text;
    return layout.glyphs[5].y64 == layout.glyphs[0].y64;
  };
  EXPECT_TRUE(firstLine("aaaa bbbb cccc"));
  EXPECT_FALSE(firstLine("aaaa bbbb\xc2\xa0" "cccc"));
  EXPECT_EQ(LayOutText(fonts, "aaaa\nbbbb", 1000, 100, style).lines, 2);
  // A word wider than the line is broken where it overflows, and stays inside.
  const auto joined = LayOutText(fonts, "aaaa\xc2\xa0" "bbbb\xc2\xa0" "cccc", width, 100, style);
  EXPECT_EQ(joined.lines, 2);
  for (const auto& g : joined.glyphs) EXPECT_LT(g.x64, width * 64);
  style.wrap = false;
  EXPECT_EQ(LayOutText(fonts, "aaaa bbbb cccc", width, 100, style).lines, 1);
  style.wrap = true;
  // Eight ideographs of 20 pixels in 90: four lines of two, and the comma stays on its line.
  const auto zh = LayOutText(fonts, "\xe8\x8e\xb7\xe5\x8f\x96\xe6\x9c\x80\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac"
                                    "\xe5\xa4\xb1\xe8\xb4\xa5", 50, 200, style);
  EXPECT_EQ(zh.lines, 4);
  const auto comma = LayOutText(fonts, "\xe8\x8e\xb7\xe5\x8f\x96\xef\xbc\x8c\xe6\x9c\x80", 50, 200, style);
  ASSERT_EQ(comma.glyphs.size(), 4u);
  EXPECT_EQ(comma.glyphs[1].y64, comma.glyphs[2].y64);
}

TEST(TextRenderTest, BytesThatAreNotUtf8DrawAsReplacementCharacters) {
  auto& fonts = FontSet::System();
  const auto good = LayOutText(fonts, "a\xef\xbf\xbd\xef\xbf\xbd" "b", 500, 100, {});
  // A stray byte, an overlong form: one replacement each, nothing missing, nothing skipped.
  const auto bad = LayOutText(fonts, "a\xff\xc0" "b", 500, 100, {});
  EXPECT_TRUE(bad.missing.empty());
  ASSERT_EQ(bad.glyphs.size(), good.glyphs.size());
  for (std::size_t i = 0; i < good.glyphs.size(); ++i) EXPECT_EQ(bad.glyphs[i].glyph, good.glyphs[i].glyph);
}

}  // namespace
}  // namespace hatchway
