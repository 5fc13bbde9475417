#pragma once
// The player's command line.
#include <filesystem>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/screen.h"
#include "platform/script/call_budget.h"
#include "screen_output.h"

namespace hatchway {

// The run went on as asked, but preference or events-log writes failed and their changes are lost.
inline constexpr int kExitLostWrites = 2;

struct PlayerOptions {
  std::filesystem::path data;
  std::filesystem::path persistent;
  std::string version = "1.0";
  std::string package = "com.hatchway.demo";
  std::string platform = "editor";
  std::optional<long> frames;
  std::optional<double> seconds;
  bool untilScript = false;  // stop once the boot reaches the script runtime's start-up
  bool allowUnverifiedContent = false;  // content without a bundle hash list is used, not refused
  std::vector<std::string> timeServers;  // replaces the build's two SNTP hosts when given
  std::optional<std::uint16_t> timePort;
  std::filesystem::path ads;  // the test ad network's settings (JSON); absent file: defaults
  std::filesystem::path store;  // the test store's settings (JSON); absent file: defaults
  std::filesystem::path input;  // a script of timed pointer inputs (platform/ui/pointer_script.h)
  ScreenOutputOptions output;
  Screen screen;
  bool logScreen = false;
  std::optional<double> tapRetry;  // seconds after the retry screen opens
  double callBudget = kDefaultCallBudget;  // seconds one call into game code may run
  bool reload = false;  // development builds: new content versions are loaded in place
  bool luaDefinitions = false;  // print the game interface's type definitions instead of running
  std::string java = "desktop";     // desktop: answers from the system; jvm: a Java VM over JNI
  std::string classPath;            // of that VM, ':'-separated

  Application ToApplication() const;
};

// Parses argv; on --help, a bad option or a data folder that is not there prints what is wrong
// and returns no options, with exitCode 0 after --help and 1 otherwise. The folders come back absolute: they end up in file:// URLs.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, int& exitCode);

}  // namespace hatchway
