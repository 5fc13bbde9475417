#pragma once
// A desktop window (SDL2) that shows frames, the screen scaled down to fit the desktop, and
// reports the mouse's left button, its moves and its wheel as pointer input at screen points,
// typed text and Return as input for the selected element, and the window losing focus or being
// minimised (Pause) and getting it back (Resume).
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/ui/pointer_input.h"

namespace hatchway {

class Window {
 public:
  // Throws std::runtime_error saying why when there is no display to open it on.
  Window(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The frame must have the screen's size.
  void Present(const Bitmap& frame);
  // Appends what the mouse, the keyboard and the window did since the last call; false once the
  // window has been closed.
  bool Poll(std::vector<PointerInput>& input);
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
