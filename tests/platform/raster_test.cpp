#include "platform/render/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace hatchway {
namespace {

Bitmap Solid(int w, int h, Rgba c) {
  Bitmap b(w, h);
  b.Clear(c);
  return b;
}

// Pixels that differ from the background colour.
int Drawn(const Bitmap& b, Rgba background) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) n += b.at(x, y) != background;
  return n;
}

TEST(RasterTest, SourceOverDestination) {
  struct Case {
    const char* name;
    Rgba dst, src, expected;
  };
  const Case cases[] = {
      {"opaque source replaces", {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"invisible source leaves", {0, 0, 255, 255}, {255, 0, 0, 0}, {0, 0, 255, 255}},
      {"half over opaque mixes", {0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
      {"half over nothing keeps its colour", {0, 0, 0, 0}, {255, 0, 0, 128}, {255, 0, 0, 128}},
      // Two halves cover three quarters; the colour is weighted by what each contributes.
      {"half over half", {0, 0, 255, 128}, {255, 0, 0, 128}, {170, 0, 85, 192}},
  };
  for (const auto& c : cases) {
    Bitmap b = Solid(1, 1, c.dst);
    FillQuad(b, Quad::Rect(0, 0, 1, 1), c.src);
    const Rgba got = b.at(0, 0);
    for (int i = 0; i < 4; ++i) {
      const int g = (&got.r)[i], e = (&c.expected.r)[i];
      EXPECT_NEAR(g, e, 1) << c.name << " channel " << i;
    }
  }
}

TEST(RasterTest, QuadsCoverPixelCentresOnceAlongSharedEdges) {
  const Rgba bg{0, 0, 0, 255};
  Bitmap b = Solid(10, 10, bg);
  // Fractional edges: pixel 1's centre (1.5) is outside [1.6, 4.4), pixels 2 and 3 are inside.
  FillQuad(b, Quad::Rect(1.6f, 1.6f, 2.8f, 2.8f), {255, 255, 255, 255});
  EXPECT_EQ(Drawn(b, bg), 4);
  EXPECT_EQ(b.at(2, 2), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(b.at(1, 1), bg);

  // Two half-transparent quads that meet must not blend twice along the seam.
  b.Clear(bg);
  FillQuad(b, Quad::Rect(0, 0, 5.5f, 10), {255, 255, 255, 128});
  FillQuad(b, Quad::Rect(5.5f, 0, 4.5f, 10), {255, 255, 255, 128});
  for (int x = 0; x < 10; ++x) EXPECT_EQ(b.at(x, 5), (Rgba{128, 128, 128, 255})) << x;

  // Outside the bitmap is clipped, not wrapped.
  b.Clear(bg);
  FillQuad(b, Quad::Rect(-5, -5, 7, 7), {255, 0, 0, 255});
  FillQuad(b, Quad::Rect(9, 9, 100, 100), {255, 0, 0, 255});
  EXPECT_EQ(Drawn(b, bg), 4 + 1);
}

TEST(RasterTest, ImagesFollowTheirQuadTurnedAndScaled) {
  // Four texels: red, green / blue, white, each doubled up so filtering keeps the centres pure.
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  Bitmap tex(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const Rgba c = y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : white);
      std::copy(&c.r, &c.r + 4, tex.row(y) + x * 4);
    }
  const Rgba bg{0, 0, 0, 255};
  Bitmap b = Solid(20, 20, bg);
  // Scaled four times: a 16 by 16 square at (2, 2).
  DrawImage(b, Quad::Rect(2, 2, 16, 16), tex.view(), white);
  EXPECT_EQ(b.at(4, 4), red);
  EXPECT_EQ(b.at(15, 4), green);
  EXPECT_EQ(b.at(4, 15), blue);
  EXPECT_EQ(b.at(15, 15), white);
  EXPECT_EQ(b.at(1, 1), bg);
  EXPECT_EQ(b.at(18, 18), bg);

  // Turned a quarter clockwise on screen (y down): the top edge runs downwards at the right.
  b.Clear(bg);
  DrawImage(b, {{18, 2}, {0, 16}, {-16, 0}}, tex.view(), white);
  EXPECT_EQ(b.at(15, 4), red);
  EXPECT_EQ(b.at(15, 15), green);
  EXPECT_EQ(b.at(4, 4), blue);
  EXPECT_EQ(b.at(4, 15), white);

  // Turned 45 degrees: the corners of the bounding box stay empty, the centre is drawn.
  b.Clear(bg);
  const float a = std::numbers::pi_v<float> / 4, side = 10;
  const Vector2 u{side * std::cos(a), side * std::sin(a)}, v{-side * std::sin(a), side * std::cos(a)};
  DrawImage(b, {Vector2{10, 10} - (u + v) * 0.5f, u, v}, tex.view(), white);
  EXPECT_EQ(b.at(3, 3), bg);
  EXPECT_EQ(b.at(16, 3), bg);
  EXPECT_NE(b.at(10, 10), bg);
  EXPECT_NEAR(Drawn(b, bg), 100, 12);
}

TEST(RasterTest, ImageWithAlphaBlendsOverAnother) {
  // A see-through picture with an opaque red centre and a half-transparent green rim.
  Bitmap over(4, 4);
  over.Clear({0, 255, 0, 128});
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) std::copy_n(std::array<std::uint8_t, 4>{255, 0, 0, 255}.data(), 4, over.row(y) + x * 4);
  over.row(0)[3] = 0;  // one fully clear corner

  Bitmap under(4, 4);
  under.Clear({0, 0, 255, 255});
  Bitmap b = Solid(8, 8, {0, 0, 0, 255});
  DrawImage(b, Quad::Rect(0, 0, 8, 8), under.view(), {255, 255, 255, 255});
  // At twice the size texel centres land between pixels; nearest pixels to them filter little.
  DrawImage(b, Quad::Rect(0, 0, 8, 8), over.view(), {255, 255, 255, 255});
  EXPECT_EQ(b.at(0, 0), (Rgba{0, 0, 255, 255})) << "a clear texel leaves what is under it";
  const Rgba rim = b.at(7, 0);
  EXPECT_NEAR(rim.g, 128, 2);
  EXPECT_NEAR(rim.b, 127, 2);
  EXPECT_EQ(b.at(3, 3), (Rgba{255, 0, 0, 255}));
  // A clear texel lends no colour to its filtered neighbours: no dark fringe beside it.
  const Rgba beside = b.at(1, 0);
  EXPECT_EQ(beside.r, 0);
  EXPECT_GE(beside.g + beside.b, 200);

  // The tint multiplies colour and alpha.
  Bitmap t = Solid(2, 2, {0, 0, 0, 255});
  DrawImage(t, Quad::Rect(0, 0, 2, 2), Solid(1, 1, {255, 255, 255, 255}).view(), {255, 0, 0, 128});
  EXPECT_EQ(t.at(1, 1), (Rgba{128, 0, 0, 255}));
}

TEST(RasterTest, MasksAreClippedAndColoured) {
  const std::uint8_t coverage[] = {255, 128, 0, 255};
  Bitmap b = Solid(2, 2, {0, 0, 0, 255});
  DrawMask(b, -1, 0, {coverage, 2, 2, 2}, {255, 255, 255, 255});
  EXPECT_EQ(b.at(0, 0), (Rgba{128, 128, 128, 255}));
  EXPECT_EQ(b.at(0, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(b.at(1, 0), (Rgba{0, 0, 0, 255}));
  DrawMask(b, 1, 1, {coverage, 2, 2, 2}, {0, 255, 0, 255});
  EXPECT_EQ(b.at(1, 1), (Rgba{0, 255, 0, 255}));
}

TEST(RasterTest, BandsTogetherDrawWhatOneDrawDoes) {
  Bitmap tex(3, 3);
  for (int i = 0; i < 9; ++i) {
    const std::uint8_t texel[] = {std::uint8_t(i * 28), 90, std::uint8_t(255 - i * 20), std::uint8_t(100 + i * 15)};
    std::copy_n(texel, 4, tex.row(i / 3) + i % 3 * 4);
  }
  const std::uint8_t coverage[] = {40, 255, 90, 200, 0, 255};
  auto draw = [&](Bitmap& b, Band band) {
    FillQuad(b, {{2, 1}, {20, 3}, {-4, 15}}, {200, 10, 30, 150}, band);
    DrawImage(b, {{15, 2}, {8, 6}, {-6, 8}}, tex.view(), {255, 200, 255, 230}, band);
    DrawMask(b, 5, 6, {coverage, 2, 3, 2}, {10, 250, 10, 255}, band);
  };
  Bitmap whole = Solid(24, 20, {30, 30, 30, 255}), banded = whole;
  draw(whole, {});
  const int cuts[] = {0, 3, 7, 8, 15, 20};
  for (int i = 0; i + 1 < 6; ++i) draw(banded, {cuts[i], cuts[i + 1]});
  EXPECT_EQ(banded, whole);
  EXPECT_NE(whole, Solid(24, 20, {30, 30, 30, 255}));
}

}  // namespace
}  // namespace hatchway
