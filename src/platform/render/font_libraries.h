#pragma once
// FreeType and HarfBuzz, loaded by the first font set rather than when the player starts: with
// the libraries they bring they were a third of what the loader mapped for runs that draw no text.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace hatchway {

#define HATCHWAY_FREETYPE_FUNCTIONS(X)                                                                  \
  X(FT_Done_Face) X(FT_Done_FreeType) X(FT_Get_Char_Index) X(FT_Init_FreeType) X(FT_Load_Glyph)         \
  X(FT_MulFix) X(FT_New_Face) X(FT_Render_Glyph) X(FT_Set_Char_Size)
#define HATCHWAY_HARFBUZZ_FUNCTIONS(X)                                                                  \
  X(hb_buffer_add_utf32) X(hb_buffer_create) X(hb_buffer_destroy) X(hb_buffer_get_glyph_infos)          \
  X(hb_buffer_get_glyph_positions) X(hb_buffer_guess_segment_properties) X(hb_buffer_reset)             \
  X(hb_buffer_set_direction) X(hb_buffer_set_flags) X(hb_font_destroy) X(hb_ft_font_changed)            \
  X(hb_ft_font_create_referenced) X(hb_ft_font_set_load_flags) X(hb_shape)

struct FontLibraries {
#define HATCHWAY_FONT_POINTER(name) decltype(&::name) name = nullptr;
  HATCHWAY_FREETYPE_FUNCTIONS(HATCHWAY_FONT_POINTER)
  HATCHWAY_HARFBUZZ_FUNCTIONS(HATCHWAY_FONT_POINTER)
#undef HATCHWAY_FONT_POINTER
};

// Loaded once, kept for the rest of the process; throws std::runtime_error naming what is missing
// when either library cannot be loaded.
const FontLibraries& Fonts();

}  // namespace hatchway
