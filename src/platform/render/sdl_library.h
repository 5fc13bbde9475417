#pragma once
// SDL2, loaded when the first window opens rather than when the player starts: it and the display
// and sound libraries it pulls in are half of what the loader would map for every run.
#include <SDL.h>
#include <SDL_syswm.h>

namespace hatchway {

#define HATCHWAY_SDL_FUNCTIONS(X)                                                                      \
  X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture)              \
  X(DestroyWindow) X(GetDisplayUsableBounds) X(GetError) X(GetMouseState) X(GetWindowWMInfo)           \
  X(InitSubSystem) X(PollEvent) X(Quit) X(RenderClear) X(RenderCopy) X(RenderPresent) X(SetHint)       \
  X(SetTextureBlendMode) X(UpdateTexture)

struct SdlLibrary {
#define HATCHWAY_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  HATCHWAY_SDL_FUNCTIONS(HATCHWAY_SDL_POINTER)
#undef HATCHWAY_SDL_POINTER

  // Loaded once, kept for the rest of the process; throws std::runtime_error naming what is
  // missing when SDL2 cannot be loaded.
  static const SdlLibrary& Get();
};

}  // namespace hatchway
