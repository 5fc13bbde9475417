#pragma once
// Drawing onto a bitmap, source over destination. Pixel coordinates: x to the right, y down; a
// pixel is drawn when its centre lies inside the shape.
#include <cstdint>

#include "platform/engine/math.h"
#include "platform/render/bitmap.h"

namespace hatchway {

// A parallelogram: the source's top-left corner lands on origin, its top edge runs along u and
// its left edge along v, so turned and scaled pictures are quads too.
struct Quad {
  Vector2 origin;
  Vector2 u;
  Vector2 v;
  static constexpr Quad Rect(float x, float y, float width, float height) {
    return {{x, y}, {width, 0}, {0, height}};
  }
};

// Rows [top, bottom) and columns [left, right) of the destination, the only pixels drawn:
// several threads can draw one picture, each its own band, and a mask clips to its box.
struct Band {
  int top = 0;
  int bottom = 1 << 30;
  int left = 0;
  int right = 1 << 30;
};

void FillQuad(Bitmap& dst, const Quad& quad, Rgba colour, Band band = {});
// The source stretched over the quad with bilinear filtering, its channels multiplied by tint.
void DrawImage(Bitmap& dst, const Quad& quad, PixelView src, Rgba tint, Band band = {});
// An 8-bit coverage mask (a glyph) in one colour, its top-left pixel at (x, y).
struct Mask {
  const std::uint8_t* coverage = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};
void DrawMask(Bitmap& dst, int x, int y, const Mask& mask, Rgba colour, Band band = {});

}  // namespace hatchway
