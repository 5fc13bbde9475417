/*
 * Turns runs of characters into positioned glyphs and coverage images, with a HarfBuzz font
 * wrapped round each FreeType face. A run is shaped by Shape, whose glyph indices are then valid
 * for Render with the same face. The size is state held by the face, so Shape, Render and Metrics
 * all go through Sized before they use it. Rendered images stay in a map until Trim empties it.
 */
#include "platform/render/font_set.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/render/font_libraries.h"

namespace hatchway {

namespace {

// Unhinted outlines, so that glyphs and advances scale with the size alone.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING;
// Rendered glyphs kept past a Trim.
constexpr std::size_t kMaxCachedGlyphs = 8192;

struct Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  int size64 = 0;
};

}  // namespace

struct FontSet::Impl {
  FT_Library library = nullptr;
  std::vector<Face> faces;
  std::unordered_map<std::uint64_t, GlyphImage> glyphs;
  hb_buffer_t* buffer = nullptr;

  // A face of -1, as FaceFor returns for an unknown character, becomes a huge index here, so at()
  // throws std::out_of_range.
  Face& Sized(int face, int size64) {
    Face& f = faces.at(static_cast<std::size_t>(face));
    if (f.size64 != size64) {
      // At 72 dpi a point is a pixel, so size64 counts 1/64 pixel: 1024 is 16 pixels. Width 0
      // means the same as the height.
      if (Fonts().FT_Set_Char_Size(f.ft, 0, size64, 72, 72) != 0) throw std::runtime_error("font size not available");
      // The HarfBuzz font keeps its own scale taken from the face; without this call it would go
      // on shaping at the previous size.
      Fonts().hb_ft_font_changed(f.hb);
      f.size64 = size64;
    }
    return f;
  }

  // Fonts go before their faces and the library last, since it owns the faces' memory. Also runs
  // when the FontSet constructor throws midway, hence the null checks.
  ~Impl() {
    if (buffer) Fonts().hb_buffer_destroy(buffer);
    for (auto& f : faces) {
      if (f.hb) Fonts().hb_font_destroy(f.hb);
      if (f.ft) Fonts().FT_Done_Face(f.ft);
    }
    if (library) Fonts().FT_Done_FreeType(library);
  }
};

FontSet::FontSet(const std::vector<FontFile>& files) : impl_(std::make_unique<Impl>()) {
  if (Fonts().FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType did not start");
  for (const auto& file : files) {
    Face f;
    if (Fonts().FT_New_Face(impl_->library, file.path.c_str(), file.index, &f.ft) != 0) {
      throw std::runtime_error("font " + file.path.string() + " (face " + std::to_string(file.index) +
                               ") cannot be read: run scripts/install-deps (Debian package " + file.package + ")");
    }
    f.hb = Fonts().hb_ft_font_create_referenced(f.ft);
    Fonts().hb_ft_font_set_load_flags(f.hb, kLoadFlags);
    impl_->faces.push_back(f);
  }
  if (impl_->faces.empty()) throw std::runtime_error("no fonts to draw text with");
  impl_->buffer = Fonts().hb_buffer_create();
}

FontSet::~FontSet() = default;

std::vector<FontFile> FontSet::NotoFiles(const std::filesystem::path& root) {
  return {
      {root / "truetype/noto/NotoSans-Regular.ttf", 0, "fonts-noto-core"},
      {root / "truetype/noto/NotoSansArabic-Regular.ttf", 0, "fonts-noto-core"},
      // Face 2 of the collection is the simplified Chinese one; it holds the traditional
      // characters as well.
      {root / "opentype/noto/NotoSansCJK-Regular.ttc", 2, "fonts-noto-cjk"},
  };
}

FontSet& FontSet::System() {
  static FontSet set(NotoFiles());
  return set;
}

int FontSet::faceCount() const { return static_cast<int>(impl_->faces.size()); }

bool FontSet::Has(int face, char32_t c) const {
  return Fonts().FT_Get_Char_Index(impl_->faces.at(static_cast<std::size_t>(face)).ft, c) != 0;
}

int FontSet::FaceFor(char32_t c) const {
  for (int i = 0; i < faceCount(); ++i)
    if (Has(i, c)) return i;
  return -1;
}

std::vector<ShapedGlyph> FontSet::Shape(int face, int size64, std::span<const char32_t> text) {
  Face& f = impl_->Sized(face, size64);
  hb_buffer_t* buf = impl_->buffer;
  Fonts().hb_buffer_reset(buf);
  Fonts().hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  Fonts().hb_buffer_guess_segment_properties(buf);
  // Must follow the guess, which picks right to left for Arabic and would make HarfBuzz return the
  // already reordered run backwards.
  Fonts().hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  Fonts().hb_buffer_set_flags(buf, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
  Fonts().hb_shape(f.hb, buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = Fonts().hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = Fonts().hb_buffer_get_glyph_positions(buf, &count);
  std::vector<ShapedGlyph> out(count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph index of this face, no longer a character.
    out[i] = {info[i].codepoint, info[i].cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset};
  }
  return out;
}

const GlyphImage& FontSet::Render(int face, std::uint32_t glyph, int size64) {
  // Face in the top 8 bits, size in the next 24, glyph in the low 32: face 1, size 1024, glyph 36
  // gives 0x0100040000000024. Faces from 256 up would share keys.
  const std::uint64_t key = (std::uint64_t(face) << 56) | (std::uint64_t(size64 & 0xffffff) << 32) | glyph;
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
  Face& f = impl_->Sized(face, size64);
  GlyphImage image;
  // A glyph that fails to load or render is cached as an empty image, so it is not tried again
  // before a Trim.
  if (Fonts().FT_Load_Glyph(f.ft, glyph, kLoadFlags) == 0 && Fonts().FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bm = f.ft->glyph->bitmap;
    image.left = f.ft->glyph->bitmap_left;
    image.top = f.ft->glyph->bitmap_top;
    image.width = static_cast<int>(bm.width);
    image.height = static_cast<int>(bm.rows);
    image.coverage.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      // FreeType's rows may be padded to pitch bytes; coverage holds them without gaps, so they
      // are copied one by one.
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      std::copy(src, src + image.width, image.coverage.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    }
  }
  return impl_->glyphs.emplace(key, std::move(image)).first->second;
}

void FontSet::Trim() {
  // Invalidates every reference Render has returned; adding glyphs does not, as the map's elements
  // stay put when it grows.
  if (impl_->glyphs.size() >= kMaxCachedGlyphs) impl_->glyphs.clear();
}

FontSet::LineMetrics FontSet::Metrics(int size64) {
  const Face& f = impl_->Sized(0, size64);
  const FT_Size_Metrics& m = f.ft->size->metrics;
  // Scaled from the design units: the size's own metrics are rounded to whole pixels.
  auto scale = [&](long units) { return static_cast<int>(Fonts().FT_MulFix(units, m.y_scale)); };
  return {scale(f.ft->ascender), scale(-f.ft->descender), scale(f.ft->height)};
}

}  // namespace hatchway
