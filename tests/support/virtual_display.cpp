#include "support/virtual_display.h"

// Before X11, whose macros (None, Bool) break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace hatchway::test {

namespace {
// A window that was listed or found may be gone by the time it is asked about (a program that
// makes its window again); Xlib's own handler would end the test process there and leave its X
// server running. The call that asked then fails instead.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

struct VirtualDisplay::Connection {
  Display* display = nullptr;
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  ~Connection() {
    if (display) XCloseDisplay(display);
    XSetErrorHandler(previous);
  }
};

VirtualDisplay::Server::~Server() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (output.empty()) return;
  if (::testing::Test::HasFailure()) {
    std::ifstream in(output);
    std::cerr << "Xvfb's output (" << output << "):\n" << std::string(std::istreambuf_iterator<char>(in), {}) << "\n";
  }
  unlink(output.c_str());
}

VirtualDisplay::VirtualDisplay(int width, int height) : x_(std::make_unique<Connection>()) {
  const char* tmp = std::getenv("TMPDIR");
  std::string output = std::string(tmp && *tmp ? tmp : "/tmp") + "/hatchway-xvfb-XXXXXX";
  const int log = mkstemp(output.data());
  if (log < 0) throw std::runtime_error("cannot make a file for Xvfb's output in " + output);
  server_.output = output;
  int fds[2];
  if (pipe(fds) != 0) {
    close(log);
    throw std::runtime_error("pipe failed");
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  const pid_t parent = getpid();
  server_.pid = fork();
  if (server_.pid < 0) throw std::runtime_error("fork failed");
  if (server_.pid == 0) {
    // A test process that dies (a crash, a time-out's SIGKILL) takes its X server with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    close(log);
    close(fds[0]);
    // Xvfb picks a free display number and writes it to the pipe once it accepts clients.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  close(log);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    std::ifstream in(server_.output);
    throw std::runtime_error("Xvfb did not start (Debian package xvfb): " +
                             std::string(std::istreambuf_iterator<char>(in), {}));
  }
  name_ = ":" + number;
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
