#include "platform/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hatchway {

namespace {

// Pixels are handled as one 32-bit word, r in the low byte, and two channels at a time: r and b
// in the low bytes of the halves of "rb", g and a in those of "ga".
constexpr std::uint32_t kLanes = 0x00FF00FF;

inline std::uint32_t Load(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// x / 255, rounded, for x up to 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
// Both lanes times f / 255, rounded.
constexpr std::uint32_t Scale2(std::uint32_t lanes, std::uint32_t f) {
  const std::uint32_t t = lanes * f + 0x00800080;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

inline std::uint32_t Premultiply(std::uint32_t v) {
  const std::uint32_t a = v >> 24;
  if (a == 255) return v;
  const std::uint32_t rb = Scale2(v & kLanes, a);
  const std::uint32_t g = Div255(((v >> 8) & 0xFF) * a);
  return rb | (g << 8) | (a << 24);
}

// A premultiplied source over a see-through destination: blended premultiplied, then divided
// by the new alpha. Rare, so kept out of the drawing loops.
[[gnu::noinline]] void OverSeeThrough(std::uint8_t* d, std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t kept = Div255((dst >> 24) * (255 - (src >> 24)));
  const std::uint32_t outA = (src >> 24) + kept;
  std::uint32_t out = outA << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t p = ((src >> shift) & 0xFF) + Div255(((dst >> shift) & 0xFF) * kept);
    out |= std::min<std::uint32_t>(255, (p * 255 + outA / 2) / outA) << shift;
  }
  Store(d, out);
}

// A premultiplied source over the straight pixel at d.
[[gnu::always_inline]] inline void Over(std::uint8_t* d, std::uint32_t src) {
  const std::uint32_t pa = src >> 24;
  if (pa == 0) return;
  if (pa == 255) {
    Store(d, src);
    return;
  }
  const std::uint32_t dst = Load(d);
  if ((dst >> 24) != 255) return OverSeeThrough(d, src, dst);
  const std::uint32_t keep = 255 - pa;
  const std::uint32_t rb = (src & kLanes) + Scale2(dst & kLanes, keep);
  const std::uint32_t ga = ((src >> 8) & kLanes) + Scale2((dst >> 8) & kLanes, keep);
  Store(d, rb | (ga << 8) | 0xFF000000u);
}

inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
  const std::uint32_t rb = (((p & kLanes) * (256 - w) + (q & kLanes) * w) >> 8) & kLanes;
  const std::uint32_t ga = ((((p >> 8) & kLanes) * (256 - w) + ((q >> 8) & kLanes) * w) >> 8) & kLanes;
  return rb | (ga << 8);
}

// Pixel centres are taken a little right of and below the middle, so that a centre on the edge
// two quads share falls into exactly one of them despite rounding.
constexpr double kNudge = 1.0 / 4096;

// A row's pixels [from, to) inside the quad; their place (s, t) in it is linear along the row:
// s = sa + sb * (x + 0.5 + kNudge), likewise t.
struct Span {
  std::uint8_t* row;
  int from, to;
  double sa, sb, ta, tb;
};

template <class Draw>
void ForEachSpan(Bitmap& dst, const Quad& q, Band band, Draw draw) {
  const double det = double(q.u.x) * q.v.y - double(q.u.y) * q.v.x;
  if (std::abs(det) < 1e-9 || dst.width() == 0 || dst.height() == 0) return;
  const float xs[] = {q.origin.x, q.origin.x + q.u.x, q.origin.x + q.v.x, q.origin.x + q.u.x + q.v.x};
  const float ys[] = {q.origin.y, q.origin.y + q.u.y, q.origin.y + q.v.y, q.origin.y + q.u.y + q.v.y};
  const int y0 = std::max({0, band.top, static_cast<int>(std::floor(*std::min_element(ys, ys + 4)))});
  const int y1 = std::min({dst.height(), band.bottom, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1});
  const int xMin = std::max({0, band.left, static_cast<int>(std::floor(*std::min_element(xs, xs + 4)))});
  const int xMax = std::min({dst.width(), band.right, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1});
  const double sb = q.v.y / det, tb = -q.u.y / det;
  for (int y = y0; y < y1; ++y) {
    const double dy = y + 0.5 + kNudge - q.origin.y;
    const double sa = (-q.origin.x * q.v.y - dy * q.v.x) / det;
    const double ta = (q.u.x * dy + q.origin.x * q.u.y) / det;
    int from = xMin, to = xMax;
    // Narrows [from, to) to the pixels whose value a + b * centre is in [0, 1).
    auto clip = [&](double a, double b) {
      if (b == 0) {
        if (a < 0 || a >= 1) to = from;
        return;
      }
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
    if (from < to) draw(Span{dst.row(y), from, to, sa, sb, ta, tb});
  }
}

std::uint32_t Pack(Rgba c) {
  return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.a} << 24);
}

}  // namespace

void FillQuad(Bitmap& dst, const Quad& quad, Rgba c, Band band) {
  const std::uint32_t src = Premultiply(Pack(c));
  if (c.a == 0) return;
  ForEachSpan(dst, quad, band, [&](const Span& s) {
    if (c.a == 255) {
      std::fill_n(reinterpret_cast<std::uint32_t*>(s.row) + s.from, s.to - s.from, src);
      return;
    }
    for (int x = s.from; x < s.to; ++x) Over(s.row + x * 4, src);
  });
}

void DrawImage(Bitmap& dst, const Quad& quad, PixelView src, Rgba tint, Band band) {
  if (src.width <= 0 || src.height <= 0 || tint.a == 0) return;
  const bool white = tint == Rgba{255, 255, 255, 255};
  const std::uint32_t tr = Div255(tint.r * tint.a), tg = Div255(tint.g * tint.a), tb = Div255(tint.b * tint.a);
  auto tinted = [&](std::uint32_t p) {
    if (white) return p;
    return Div255((p & 0xFF) * tr) | (Div255(((p >> 8) & 0xFF) * tg) << 8) | (Div255(((p >> 16) & 0xFF) * tb) << 16) |
           (Div255((p >> 24) * tint.a) << 24);
  };
  const std::uint32_t* texels = reinterpret_cast<const std::uint32_t*>(src.pixels);
  const int w = src.width, h = src.height;
  ForEachSpan(dst, quad, band, [&](const Span& s) {
    // Texel coordinates in 1/65536, texel centres at half places; edges clamp. Filtered
    // premultiplied, so that see-through texels lend no colour.
    const double c0 = s.from + 0.5 + kNudge;
    const double fx0 = (s.sa + s.sb * c0) * w - 0.5, fy0 = (s.ta + s.tb * c0) * h - 0.5;
    const auto fx = static_cast<std::int64_t>(std::floor(fx0 * 65536));
    const auto fy = static_cast<std::int64_t>(std::floor(fy0 * 65536));
    const auto dx = static_cast<std::int64_t>(std::llround(s.sb * w * 65536));
    const auto dy = static_cast<std::int64_t>(std::llround(s.tb * h * 65536));
    auto rowOf = [&](std::int64_t py, const std::uint32_t*& r0, const std::uint32_t*& r1) {
      const int y0 = static_cast<int>(py >> 16);
      r0 = texels + std::clamp(y0, 0, h - 1) * w;
      r1 = texels + std::clamp(y0 + 1, 0, h - 1) * w;
      return static_cast<std::uint32_t>(py >> 8) & 0xFF;
    };
    // The two rows' texels of column x filtered together.
    auto column = [&](const std::uint32_t* r0, const std::uint32_t* r1, int x, std::uint32_t wy) {
      x = std::clamp(x, 0, w - 1);
      return Lerp(Premultiply(r0[x]), Premultiply(r1[x]), wy);
    };
    std::uint8_t* out = s.row + s.from * 4;
    if (dy == 0) {
      // Rows of the source run along rows of the screen: the rows are the same for the whole
      // span, and a column filtered once serves every pixel that falls between the same texels.
      const std::uint32_t *r0, *r1;
      const std::uint32_t wy = rowOf(fy, r0, r1);
      int last = -1 << 30;
      std::uint32_t left = 0, right = 0;
      for (int i = 0; i < s.to - s.from; ++i, out += 4) {
        const std::int64_t px = fx + dx * i;
        const int x0 = static_cast<int>(px >> 16);
        if (x0 != last) {
          left = x0 == last + 1 ? right : column(r0, r1, x0, wy);
          right = column(r0, r1, x0 + 1, wy);
          last = x0;
        }
        Over(out, tinted(Lerp(left, right, static_cast<std::uint32_t>(px >> 8) & 0xFF)));
      }
      return;
    }
    for (int i = 0; i < s.to - s.from; ++i, out += 4) {
      const std::int64_t px = fx + dx * i;
      const std::uint32_t *r0, *r1;
      const std::uint32_t wy = rowOf(fy + dy * i, r0, r1);
      const int x0 = static_cast<int>(px >> 16);
      const std::uint32_t wx = static_cast<std::uint32_t>(px >> 8) & 0xFF;
      Over(out, tinted(Lerp(column(r0, r1, x0, wy), column(r0, r1, x0 + 1, wy), wx)));
    }
  });
}

void DrawMask(Bitmap& dst, int x, int y, const Mask& mask, Rgba c, Band band) {
  const int xFrom = std::max({0, -x, band.left - x}), xTo = std::min({mask.width, dst.width() - x, band.right - x});
  const int yFrom = std::max(band.top - y, std::max(0, -y));
  const int yTo = std::min(std::min(mask.height, dst.height() - y), band.bottom - y);
  const std::uint32_t colour = Premultiply(Pack(c));
  for (int my = yFrom; my < yTo; ++my) {
    const std::uint8_t* cov = mask.coverage + static_cast<std::ptrdiff_t>(my) * mask.pitch;
    std::uint8_t* row = dst.row(y + my);
    for (int mx = xFrom; mx < xTo; ++mx) {
      if (cov[mx] == 0) continue;
      const std::uint32_t p =
          cov[mx] == 255 ? colour : Scale2(colour & kLanes, cov[mx]) | (Scale2((colour >> 8) & kLanes, cov[mx]) << 8);
      Over(row + (x + mx) * 4, p);
    }
  }
}

}  // namespace hatchway
