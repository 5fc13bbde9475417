/*
 * Opens SDL2 and fills a table of its functions on the first call; later calls share it, and one
 * that throws is tried again.
 */
#include "platform/render/sdl_library.h"

#include "platform/core/loaded_library.h"

namespace hatchway {

const SdlLibrary& SdlLibrary::Get() {
  static const SdlLibrary sdl = [] {
    const LoadedLibrary lib("libSDL2-2.0.so.0", "cannot open a window");
    SdlLibrary loaded;
#define HATCHWAY_SDL_LOAD(name) lib.Load(loaded.name, "SDL_" #name);
    HATCHWAY_SDL_FUNCTIONS(HATCHWAY_SDL_LOAD)
#undef HATCHWAY_SDL_LOAD
    return loaded;
  }();
  return sdl;
}

}  // namespace hatchway
