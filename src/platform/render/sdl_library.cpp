#include "platform/render/sdl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace hatchway {

namespace {

SdlLibrary Load() {
  void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) throw std::runtime_error(std::string("cannot open a window: SDL2 is not installed (") + dlerror() + ")");
  SdlLibrary sdl;
#define HATCHWAY_SDL_LOAD(name)                                                                    \
  sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(lib, "SDL_" #name));                       \
  if (!sdl.name) throw std::runtime_error("cannot open a window: this SDL2 has no SDL_" #name);
  HATCHWAY_SDL_FUNCTIONS(HATCHWAY_SDL_LOAD)
#undef HATCHWAY_SDL_LOAD
  return sdl;
}

}  // namespace

const SdlLibrary& SdlLibrary::Get() {
  static const SdlLibrary sdl = Load();
  return sdl;
}

}  // namespace hatchway
