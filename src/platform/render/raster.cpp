#include "platform/render/raster.h"

#include <algorithm>
#include <cmath>

namespace hatchway {

namespace {

// x / 255, rounded, for x up to 255 * 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Source (premultiplied channels pr, pg, pb and alpha pa) over the pixel d (straight alpha).
inline void Over(std::uint8_t* d, std::uint32_t pr, std::uint32_t pg, std::uint32_t pb, std::uint32_t pa) {
  if (pa == 0) return;
  if (pa == 255) {
    d[0] = static_cast<std::uint8_t>(pr);
    d[1] = static_cast<std::uint8_t>(pg);
    d[2] = static_cast<std::uint8_t>(pb);
    d[3] = 255;
    return;
  }
  const std::uint32_t keep = 255 - pa;
  if (d[3] == 255) {
    d[0] = static_cast<std::uint8_t>(pr + Div255(d[0] * keep));
    d[1] = static_cast<std::uint8_t>(pg + Div255(d[1] * keep));
    d[2] = static_cast<std::uint8_t>(pb + Div255(d[2] * keep));
    return;
  }
  // A see-through destination: blend premultiplied, then divide by the new alpha.
  const std::uint32_t kept = Div255(d[3] * keep);
  const std::uint32_t outA = pa + kept;
  auto channel = [&](std::uint8_t& c, std::uint32_t p) {
    c = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((p + Div255(c * kept)) * 255 + outA / 2) / outA));
  };
  channel(d[0], pr);
  channel(d[1], pg);
  channel(d[2], pb);
  d[3] = static_cast<std::uint8_t>(outA);
}

// Pixel centres are taken a little right of and below the middle, so that a centre on the edge
// two quads share falls into exactly one of them despite rounding.
constexpr double kNudge = 1.0 / 4096;

// Calls shade(pixel, s, t) for every pixel whose centre lies inside the quad, with (s, t) its
// place in the quad, each in [0, 1).
template <class Shade>
void ForEachPixel(Bitmap& dst, const Quad& q, Shade shade) {
  const double det = double(q.u.x) * q.v.y - double(q.u.y) * q.v.x;
  if (std::abs(det) < 1e-9 || dst.width() == 0 || dst.height() == 0) return;
  const float xs[] = {q.origin.x, q.origin.x + q.u.x, q.origin.x + q.v.x, q.origin.x + q.u.x + q.v.x};
  const float ys[] = {q.origin.y, q.origin.y + q.u.y, q.origin.y + q.v.y, q.origin.y + q.u.y + q.v.y};
  const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
  const int y1 = std::min(dst.height(), static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1);
  const int xMin = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
  const int xMax = std::min(dst.width(), static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1);
  // s and t are linear in the pixel centre's x along a row: s = sa + px * sb.
  const double sb = q.v.y / det, tb = -q.u.y / det;
  for (int y = y0; y < y1; ++y) {
    const double dy = y + 0.5 + kNudge - q.origin.y;
    const double sa = (-q.origin.x * q.v.y - dy * q.v.x) / det;
    const double ta = (q.u.x * dy + q.origin.x * q.u.y) / det;
    int from = xMin, to = xMax;
    // Narrows [from, to) to the pixels whose value a + px * b is in [0, 1).
    auto clip = [&](double a, double b) {
      if (b == 0) {
        if (a < 0 || a >= 1) to = from;
        return;
      }
      // Bounds of the centre px = x + 0.5 + kNudge, before ordering.
      const double lo = -a / b - 0.5 - kNudge, hi = (1 - a) / b - 0.5 - kNudge;
      if (b > 0) {
        from = std::max(from, static_cast<int>(std::ceil(lo)));
        to = std::min(to, static_cast<int>(std::ceil(hi)));
      } else {
        from = std::max(from, static_cast<int>(std::floor(hi)) + 1);
        to = std::min(to, static_cast<int>(std::floor(lo)) + 1);
      }
    };
    clip(sa, sb);
    clip(ta, tb);
    std::uint8_t* row = dst.row(y);
    for (int x = from; x < to; ++x) {
      const double px = x + 0.5 + kNudge;
      const float s = static_cast<float>(std::clamp(sa + px * sb, 0.0, 0.99999994));
      const float t = static_cast<float>(std::clamp(ta + px * tb, 0.0, 0.99999994));
      shade(row + x * 4, s, t);
    }
  }
}

}  // namespace

void FillQuad(Bitmap& dst, const Quad& quad, Rgba c) {
  const std::uint32_t pr = Div255(c.r * c.a), pg = Div255(c.g * c.a), pb = Div255(c.b * c.a);
  ForEachPixel(dst, quad, [&](std::uint8_t* d, float, float) { Over(d, pr, pg, pb, c.a); });
}

void DrawImage(Bitmap& dst, const Quad& quad, PixelView src, Rgba tint) {
  if (src.width <= 0 || src.height <= 0 || tint.a == 0) return;
  const std::uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
  const std::size_t stride = static_cast<std::size_t>(src.width) * 4;
  ForEachPixel(dst, quad, [&](std::uint8_t* d, float s, float t) {
    // Texel centres sit at half-pixel places; edges clamp.
    const float fx = s * src.width - 0.5f, fy = t * src.height - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const std::uint32_t wx = static_cast<std::uint32_t>((fx - x0) * 256), wy = static_cast<std::uint32_t>((fy - y0) * 256);
    const int xa = std::max(x0, 0), xb = std::min(x0 + 1, src.width - 1);
    const int ya = std::max(y0, 0), yb = std::min(y0 + 1, src.height - 1);
    const std::uint8_t* taps[4] = {src.pixels + ya * stride + xa * 4, src.pixels + ya * stride + xb * 4,
                                   src.pixels + yb * stride + xa * 4, src.pixels + yb * stride + xb * 4};
    const std::uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    // Filter premultiplied, so see-through texels lend no colour.
    std::uint32_t acc[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t a = taps[i][3];
      if (a == 0 || w[i] == 0) continue;
      acc[0] += Div255(taps[i][0] * a) * w[i];
      acc[1] += Div255(taps[i][1] * a) * w[i];
      acc[2] += Div255(taps[i][2] * a) * w[i];
      acc[3] += a * w[i];
    }
    const std::uint32_t pa = Div255(((acc[3] + 32768) >> 16) * ta);
    if (pa == 0) return;
    // Premultiplied channels times the tint's channel and alpha.
    auto tinted = [&](std::uint32_t v, std::uint32_t tc) { return std::min(pa, Div255(Div255(((v + 32768) >> 16) * tc) * ta)); };
    Over(d, tinted(acc[0], tr), tinted(acc[1], tg), tinted(acc[2], tb), pa);
  });
}

void DrawMask(Bitmap& dst, int x, int y, const Mask& mask, Rgba c) {
  const int xFrom = std::max(0, -x), xTo = std::min(mask.width, dst.width() - x);
  const int yFrom = std::max(0, -y), yTo = std::min(mask.height, dst.height() - y);
  for (int my = yFrom; my < yTo; ++my) {
    const std::uint8_t* cov = mask.coverage + static_cast<std::ptrdiff_t>(my) * mask.pitch;
    std::uint8_t* row = dst.row(y + my);
    for (int mx = xFrom; mx < xTo; ++mx) {
      const std::uint32_t pa = Div255(cov[mx] * std::uint32_t{c.a});
      if (pa == 0) continue;
      Over(row + (x + mx) * 4, Div255(c.r * pa), Div255(c.g * pa), Div255(c.b * pa), pa);
    }
  }
}

}  // namespace hatchway
