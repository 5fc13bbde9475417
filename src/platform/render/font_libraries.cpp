/*
 * Resolves the FreeType and HarfBuzz functions into one table of pointers on the first call and
 * hands out that same table afterwards.
 */
#include "platform/render/font_libraries.h"

#include "platform/core/loaded_library.h"

namespace hatchway {

const FontLibraries& Fonts() {
  // A throw in here leaves the static unset, so the next call tries again.
  static const FontLibraries fonts = [] {
    const LoadedLibrary freetype("libfreetype.so.6", "cannot draw text");
    const LoadedLibrary harfbuzz("libharfbuzz.so.0", "cannot draw text");
    FontLibraries loaded;
#define HATCHWAY_FREETYPE_LOAD(name) freetype.Load(loaded.name, #name);
#define HATCHWAY_HARFBUZZ_LOAD(name) harfbuzz.Load(loaded.name, #name);
    HATCHWAY_FREETYPE_FUNCTIONS(HATCHWAY_FREETYPE_LOAD)
    HATCHWAY_HARFBUZZ_FUNCTIONS(HATCHWAY_HARFBUZZ_LOAD)
#undef HATCHWAY_FREETYPE_LOAD
#undef HATCHWAY_HARFBUZZ_LOAD
    return loaded;
  }();
  return fonts;
}

}  // namespace hatchway
