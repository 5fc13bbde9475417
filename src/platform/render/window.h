#pragma once
// A desktop window (SDL2) that shows frames, the screen scaled down to fit the desktop, and
// reports the mouse and its wheel in screen pixels. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/bitmap.h"

namespace hatchway {

struct WindowInput {
  enum class Kind { Down, Up, Move, Scroll };
  Kind kind = Kind::Move;
  Vector2 position;  // screen pixels from the top-left corner
  Vector2 scroll;    // wheel steps, up and right positive
};

class Window {
 public:
  // Throws std::runtime_error saying why when there is no display to open it on.
  Window(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The frame must have the screen's size.
  void Present(const Bitmap& frame);
  // Appends what the mouse did since the last call; false once the window has been closed.
  bool Poll(std::vector<WindowInput>& input);
  // Window pixels per screen pixel (1 when the screen fits the desktop).
  float scale() const { return scale_; }
  // The X11 window id under an X server, else 0 (tests read the display with it).
  unsigned long x11Window() const;

 private:
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  int width_, height_;
  float scale_ = 1;
};

}  // namespace hatchway
