#pragma once
// An X server of its own for one test (Xvfb on a free display number), with DISPLAY set to it
// while it lives. Reads the screen back, and moves, clicks and scrolls the pointer through XTest.
// The server's own output goes to a file, shown only when the test failed; the server ends with
// the display, with a failed start, and with the test process itself.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/bitmap.h"
#include "support/child_process.h"
#include "support/scoped_env.h"

namespace hatchway::test {

class VirtualDisplay {
 public:
  // Throws std::runtime_error when Xvfb cannot start.
  VirtualDisplay(int width = 1280, int height = 1024);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }
  // The pixels of an X window as the server holds them, opaque; none (0 x 0) while it is not
  // shown (not yet mapped, or gone).
  Bitmap Capture(unsigned long window) const;
  // A window on the screen of that size, shown; 0 when there is none.
  unsigned long FindWindow(int width, int height) const;
  // Moves the pointer to a point of the window and presses and releases the left button.
  void Click(unsigned long window, int x, int y) const;
  // Turns the wheel one step there, away from the user (up) or towards.
  void Wheel(unsigned long window, int x, int y, bool up) const;
  // With the pointer at a point of the window, presses and releases the key of each character:
  // lower-case letters, digits and spaces, and Return for "\n".
  void Type(unsigned long window, int x, int y, const std::string& keys) const;
  // Gives the keyboard focus to the window, or to none (0), as a click elsewhere on a desktop does.
  void Focus(unsigned long window) const;

 private:
  // The file of the server's output, shown when the test failed, then removed.
  struct Output {
    std::string file;
    ~Output();
  };
  Output output_;
  std::optional<ChildProcess> server_;
  std::string name_;
  ScopedEnv env_;
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace hatchway::test
