#include "support/virtual_display.h"

// Before X11, whose macros (None, Bool) break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "support/eventually.h"

namespace hatchway::test {

namespace {
// A window that was listed or found may be gone by the time it is asked about (a program that
// makes its window again); Xlib's own handler would end the test process there and leave its X
// server running. The call that asked then fails instead.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

struct VirtualDisplay::Connection {
  Display* display = nullptr;
  // Xlib keeps one error handler per process: it is swapped before a display is opened and put
  // back only after the display is closed.
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  ~Connection() {
    if (display) XCloseDisplay(display);
    XSetErrorHandler(previous);
  }
};

VirtualDisplay::Output::~Output() {
  if (file.empty()) return;
  if (::testing::Test::HasFailure()) {
    std::ifstream in(file);
    std::cerr << "Xvfb's output (" << file << "):\n" << std::string(std::istreambuf_iterator<char>(in), {}) << "\n";
  }
  unlink(file.c_str());
}

VirtualDisplay::VirtualDisplay(int width, int height) : x_(std::make_unique<Connection>()) {
  const char* tmp = std::getenv("TMPDIR");
  output_.file = std::string(tmp && *tmp ? tmp : "/tmp") + "/hatchway-xvfb-XXXXXX";
  const int log = mkstemp(output_.file.data());
  if (log < 0) throw std::runtime_error("cannot make a file for Xvfb's output in " + output_.file);
  close(log);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Xvfb picks a free display number and writes it to its standard output once it accepts clients.
  server_.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten",
                                           "tcp", "-noreset"},
                  output_.file);
  const std::optional<std::string> number = server_->ReadLine(Stretched(std::chrono::seconds(10)));
  if (!number || number->empty()) {
    std::ifstream in(output_.file);
    throw std::runtime_error("Xvfb did not start (Debian package xvfb): " +
                             std::string(std::istreambuf_iterator<char>(in), {}));
  }
  name_ = ":" + *number;
  env_.Set("DISPLAY", name_);
  env_.Set("WAYLAND_DISPLAY", std::nullopt);
  env_.Set("SDL_VIDEODRIVER", std::nullopt);
  x_->display = XOpenDisplay(name_.c_str());
  if (!x_->display) throw std::runtime_error("cannot connect to Xvfb on " + name_);
}

// Members end in reverse order: the connection closes before the server ends.
VirtualDisplay::~VirtualDisplay() = default;

Bitmap VirtualDisplay::Capture(unsigned long window) const {
  Display* d = x_->display;
  XSync(d, False);
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d, window, &attrs) || attrs.map_state != IsViewable) return Bitmap();
  // Still none when it went between the two calls (unmapped, or made again).
  XImage* image = XGetImage(d, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) return Bitmap();
  Bitmap out(attrs.width, attrs.height);
  for (int y = 0; y < attrs.height; ++y) {
    for (int x = 0; x < attrs.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      std::uint8_t* o = out.row(y) + x * 4;
      o[0] = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
      o[1] = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
      o[2] = static_cast<std::uint8_t>(p & image->blue_mask);
      o[3] = 255;
    }
  }
  XDestroyImage(image);
  return out;
}

// Looks only at direct children of the root, where top-level windows stay as long as no window
// manager wraps them in frames. The list runs from bottom to top, so of two matches the lower one
// is returned.
unsigned long VirtualDisplay::FindWindow(int width, int height) const {
  Display* d = x_->display;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  unsigned long found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable && attrs.width == width &&
        attrs.height == height) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

namespace {

// X reports the wheel as buttons 4 (up) and 5 (down).
void Press(Display* d, unsigned long window, int x, int y, unsigned button) {
  XWarpPointer(d, None, window, 0, 0, 0, 0, x, y);
  XSync(d, False);
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
}

}  // namespace

void VirtualDisplay::Click(unsigned long window, int x, int y) const { Press(x_->display, window, x, y, 1); }

void VirtualDisplay::Wheel(unsigned long window, int x, int y, bool up) const {
  Press(x_->display, window, x, y, up ? 4 : 5);
}

void VirtualDisplay::Type(unsigned long window, int x, int y, const std::string& keys) const {
  Display* d = x_->display;
  // The key events below name no window; while the focus follows the pointer they go to the window
  // under it, so the pointer is moved first.
  XWarpPointer(d, None, window, 0, 0, 0, 0, x, y);
  XSync(d, False);
  for (char c : keys) {
    // Keysyms of printable ASCII are the characters themselves.
    const KeyCode key = XKeysymToKeycode(d, c == '\n' ? XK_Return : static_cast<KeySym>(c));
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
  }
  XSync(d, False);
}

void VirtualDisplay::Focus(unsigned long window) const {
  XSetInputFocus(x_->display, window ? window : None, RevertToNone, CurrentTime);
  XSync(x_->display, False);
}

}  // namespace hatchway::test
