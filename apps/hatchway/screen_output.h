#pragma once
// What the player shows of the screen: a window with the frames as they run (its mouse taps and
// scrolls), numbered screenshots every few seconds, and a screenshot at the end of the run.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"

namespace hatchway {

class Engine;

// Shorter intervals than this are refused: a run's clock could not tell one shot's time from the next.
inline constexpr double kMinShotInterval = 0.001;

struct ScreenOutputOptions {
  bool window = false;
  std::optional<double> every;  // seconds between numbered screenshots in everyDir
  std::filesystem::path everyDir;
  std::filesystem::path atEnd;  // empty: none
};

class ScreenOutput {
 public:
  // Opens the window if asked: std::runtime_error saying why when it cannot.
  ScreenOutput(Engine& engine, ScreenOutputOptions options);

  // After each frame; the window's mouse reaches the engine's pointer events in the next frame.
  // False once the window has been closed. Throws when a screenshot cannot be written.
  bool AfterFrame();
  // At the end of the run.
  void Finish();

 private:
  // Drawn only when asked: a headless run needs no fonts.
  const Bitmap& Draw();

  Engine& engine_;
  ScreenOutputOptions options_;
  std::unique_ptr<UiRenderer> renderer_;
  std::unique_ptr<Window> window_;
  double nextShot_ = 0;
  int shots_ = 0;
};

}  // namespace hatchway
