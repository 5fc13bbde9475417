#pragma once
// The demo's loading screen on its own: its camera and canvas from the demo's loading scene,
// beside a launcher object that only carries the scheduler.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "launch/loading.h"
#include "platform/engine/engine.h"
#include "support/temp_dir.h"

namespace hatchway::test {

nlohmann::json LoadingScreenData();

// That screen started in an engine of its own on the virtual clock, in the language that "LANG"
// chooses. Puts the launch statics back when it goes.
class LoadingScreen {
 public:
  explicit LoadingScreen(const std::string& lang = "en_", Screen screen = {});
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  Engine& engine() { return *engine_; }
  Loading& loading() { return *loading_; }
  // Frames of 1/64 second.
  void Step(float seconds);
  // The retry screen opened, one frame run.
  void ShowRetry();

 private:
  TempDir tmp_;
  std::unique_ptr<Engine> engine_;
  Loading* loading_ = nullptr;
};

}  // namespace hatchway::test
