#include "platform/render/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define HATCHWAY_LSAN 1
#endif
#endif

namespace hatchway {

namespace {

// SDL and the X and bus libraries it loads keep a few records past SDL_Quit (they unload the
// libraries that point at them): not ours to free, so the leak checker ignores them.
struct IgnoreLibraryLeaks {
#ifdef HATCHWAY_LSAN
  IgnoreLibraryLeaks() { __lsan_disable(); }
  ~IgnoreLibraryLeaks() { __lsan_enable(); }
#else
  IgnoreLibraryLeaks() {}
#endif
};

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

struct Window::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  ~Sdl() {
    IgnoreLibraryLeaks ignore;
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // All of SDL, not only its video part: that also lets go of its connection to the session bus.
    SDL_Quit();
  }
};

Window::Window(const std::string& title, int width, int height) : width_(width), height_(height) {
  if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    throw std::runtime_error(
        "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set): run without --window, "
        "or under a virtual display (xvfb-run)");
  }
  IgnoreLibraryLeaks ignore;
  // The player keeps its own interrupt handling.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  sdl_ = std::make_unique<Sdl>();
  SDL_Rect desk{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0) {
    // A margin for the window's frame and title.
    scale_ = std::min({1.0f, 0.95f * desk.w / width, 0.9f * desk.h / height});
  }
  const int w = std::max(1, static_cast<int>(width * scale_)), h = std::max(1, static_cast<int>(height * scale_));
  sdl_->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  // Frames are drawn already: the renderer only copies and scales them, no graphics driver needed.
  if (sdl_->window) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (sdl_->renderer) {
    sdl_->texture =
        SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  if (!sdl_->texture) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  // Frames are shown as they are, not blended over the window's last contents.
  SDL_SetTextureBlendMode(sdl_->texture, SDL_BLENDMODE_NONE);
}

Window::~Window() = default;

void Window::Present(const Bitmap& frame) {
  if (frame.width() != width_ || frame.height() != height_) throw std::invalid_argument("frame of the wrong size");
  IgnoreLibraryLeaks ignore;
  SDL_UpdateTexture(sdl_->texture, nullptr, frame.pixels().data(), width_ * 4);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
}

bool Window::Poll(std::vector<PointerInput>& input) {
  IgnoreLibraryLeaks ignore;
  bool open = true;
  // Window pixels from the top left to screen points from the bottom left.
  auto at = [&](int x, int y) { return Vector2{x / scale_, height_ - y / scale_}; };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        input.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Action::Press : PointerInput::Action::Release,
                         at(e.button.x, e.button.y), {}, InputButton::Left, {}});
        break;
      case SDL_MOUSEMOTION:
        input.push_back({PointerInput::Action::Move, at(e.motion.x, e.motion.y), {}, InputButton::Left, {}});
        break;
      case SDL_TEXTINPUT:
        input.push_back({PointerInput::Action::Type, {}, {}, InputButton::Left, e.text.text});
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
          input.push_back({PointerInput::Action::Enter, {}, {}, InputButton::Left, {}});
        break;
      case SDL_WINDOWEVENT:
        // As a phone's app goes to the background: the engine sends one pause for both.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            input.push_back({PointerInput::Action::Pause, {}, {}, InputButton::Left, {}});
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            input.push_back({PointerInput::Action::Resume, {}, {}, InputButton::Left, {}});
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        const Vector2 turned{e.wheel.preciseX * flip, e.wheel.preciseY * flip};
        input.push_back({PointerInput::Action::Wheel, at(x, y), turned, InputButton::Left, {}});
        break;
      }
      default:
        break;
    }
  }
  return open;
}

unsigned long Window::x11Window() const {
  IgnoreLibraryLeaks ignore;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl_->window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace hatchway
