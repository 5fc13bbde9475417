#include "screen_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/png_file.h"

namespace hatchway {

ScreenOutput::ScreenOutput(Engine& engine, ScreenOutputOptions options)
    : engine_(engine), options_(std::move(options)) {
  if (options_.window) window_ = std::make_unique<Window>("hatchway", engine.screen.width, engine.screen.height);
  if (options_.every) nextShot_ = *options_.every;
  // Before the run, not after it.
  if (!options_.atEnd.empty()) CheckPictureTarget(options_.atEnd);
}

bool ScreenOutput::AfterFrame() {
  if (Time::frameCount == 0) return true;  // nothing has run yet
  const bool shoot = options_.every && Time::unscaledTime >= nextShot_;
  if (!window_ && !shoot) return true;
  const Bitmap& frame = Draw();
  if (shoot) {
    char name[32];
    std::snprintf(name, sizeof name, "screen-%04d.png", ++shots_);
    WritePng(options_.everyDir / name, frame);
    // The next one on the next multiple, however long this frame took; later than now, also where
    // the sum rounds back to it.
    const double every = *options_.every;
    nextShot_ = std::max((std::floor(Time::unscaledTime / every) + 1) * every,
                         std::nextafter(Time::unscaledTime, std::numeric_limits<double>::infinity()));
  }
  if (!window_) return true;
  window_->Present(frame);
  std::vector<PointerInput> input;
  const bool open = window_->Poll(input);
  for (const auto& i : input) engine_.Feed(i);
  return open;
}

void ScreenOutput::Finish() {
  if (options_.atEnd.empty()) return;
  WritePng(options_.atEnd, Draw());
}

const Bitmap& ScreenOutput::Draw() {
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
  return renderer_->Render(engine_);
}

}  // namespace hatchway
