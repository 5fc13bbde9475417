#include "player_options.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <regex>

#include <CLI/CLI.hpp>

namespace hatchway {

namespace {

// The user's data folder for an app: $XDG_DATA_HOME/<package> or ~/.local/share/<package>.
std::filesystem::path UserDataFolder(const std::string& package) {
  // A variable that is set but empty counts as unset, here and for HOME. With neither, the result
  // is ./.local/share/<package>, relative to the current folder until ParsePlayerOptions makes it
  // absolute.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / package;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / package;
}

// "WxH" in pixels, each from 1 to 16384.
std::optional<Screen> ParseScreen(const std::string& text) {
  // At most five digits a side, so std::stoi cannot overflow; 99999 still matches and falls to the
  // 16384 bound below. A leading zero or a sign does not match, which rules out 0x600 and
  // 0800x600.
  static const std::regex form("([1-9][0-9]{0,4})x([1-9][0-9]{0,4})");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  const int width = std::stoi(m[1].str()), height = std::stoi(m[2].str());
  if (width > 16384 || height > 16384) return std::nullopt;
  return Screen{width, height};
}

// A number above 0, or of 0 and more, said plainly: CLI11's own range message spells out the
// largest double.
CLI::Validator NumberFrom(bool zeroToo) {
  // CLI11 takes an empty string from a validator as acceptance and other text as the error to
  // print.
  return CLI::Validator(
      [zeroToo](std::string& value) -> std::string {
        char* end = nullptr;
        const double n = std::strtod(value.c_str(), &end);
        // The end test refuses trailing text such as "5s", and isfinite refuses "inf", "nan" and
        // an overflowing "1e999". Empty text needs its own test: strtod reads it as 0 with the end
        // at the terminator, so it would pass where 0 is allowed.
        const bool number = !value.empty() && *end == '\0' && std::isfinite(n);
        if (number && (zeroToo ? n >= 0 : n > 0)) return "";
        return std::string(zeroToo ? "expected a number of 0 or more" : "expected a number above 0") + ", not " + value;
      },
      zeroToo ? "NONNEGATIVE" : "POSITIVE");
}

}  // namespace

// Any platform but "android" becomes the editor; the parser admits only those two words. The
// package data is always the subfolder "package" of the data folder, so /srv/demo gives
// /srv/demo/package.
Application PlayerOptions::ToApplication() const {
  Application app;
  app.version = version;
  app.identifier = package;
  app.platform = platform == "android" ? RuntimePlatform::Android : RuntimePlatform::LinuxEditor;
  app.dataPath = data;
  app.streamingAssetsPath = data / "package";
  app.persistentDataPath = persistent;
  return app;
}

std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, int& exitCode) {
  PlayerOptions o;
  o.data = HATCHWAY_DEMO_DATA;
  CLI::App cli{"hatchway: runs the loading scene and the boot of a game against its data folders, headless.\n"
               "Exit status: 0 stopped as asked; 1 could not start; 2 ran, but preference or events-log writes "
               "failed (their error lines name them)."};
  cli.add_option("--data", o.data, "app data folder: package/ (read-only package data) and resources/ (built-in)")
      ->capture_default_str();
  cli.add_option("--persistent", o.persistent,
                 "persistent data folder (default: the user's data folder for the package identifier)");
  cli.add_option("--version", o.version, "app version")->capture_default_str();
  cli.add_option("--package", o.package, "package identifier")->capture_default_str();
  cli.add_option("--platform", o.platform,
                 "what the engine reports; android with a package identifier whose last part does not start with "
                 "v_ is a release build")
      ->check(CLI::IsMember({"editor", "android"}))
      ->capture_default_str();
  cli.add_option("--frames", o.frames, "stop after this many frames")->check(NumberFrom(false));
  cli.add_option("--seconds", o.seconds, "stop after this many seconds")->check(NumberFrom(false));
  cli.add_flag("--until-script", o.untilScript,
               "stop once the boot has fetched what the game needs and reaches the script runtime's start-up");
  cli.add_flag("--allow-unverified-content", o.allowUnverifiedContent,
               "use content that has no signed bundle hash list (packed without a key or by an older "
               "hatchway-pack), trusting its bundles on their size; such content is refused otherwise");
  cli.add_option("--time-server", o.timeServers,
                 "SNTP host to ask instead of the build's two (given once, it stands for both)")
      ->expected(1, 2);
  cli.add_option("--time-port", o.timePort, "SNTP port (default 123)")->check(CLI::Range(1, 65535));
  cli.add_option("--ads", o.ads, "settings of the test ad network (JSON: delays, failures, reward and close times)")
      ->check(CLI::ExistingFile);
  cli.add_option("--store", o.store, "settings of the test store (JSON: delays, products and how their purchases end)")
      ->check(CLI::ExistingFile);
  cli.add_option("--input", o.input,
                 "script of pointer inputs at screen points, one a line: TIME press|move|release|tap X Y, or TIME "
                 "wheel X Y DX DY, or TIME type TEXT (into the text field a click selected) or TIME enter (ends "
                 "its edit); TIME in seconds since the start or +S after the line before; origin bottom left")
      ->check(CLI::ExistingFile);
  cli.add_option("--screenshot", o.output.atEnd, "write a PNG picture of the screen at the end of the run to FILE")
      ->type_name("FILE");
  std::pair<double, std::filesystem::path> every;
  auto* everyOption =
      cli.add_option("--screenshot-every", every, "write a numbered PNG picture of the screen every S seconds into DIR")
          ->type_name("S DIR");
  cli.add_flag("--window", o.output.window,
               "show the screen in a window (needs a display); the mouse taps and scrolls, the keyboard types into "
               "the text field a tap selected (Return ends the edit), closing the window stops");
  std::string screen = std::to_string(o.screen.width) + "x" + std::to_string(o.screen.height);
  cli.add_option("--screen", screen, "screen size in pixels, WxH")
      ->check(CLI::Validator(
          [](std::string& value) { return ParseScreen(value) ? "" : "expected WxH in pixels (1 to 16384 each), not " + value; },
          "WxH"))
      ->capture_default_str();
  cli.add_flag("--log-screen", o.logScreen,
               "log one line for every change of what the screen shows: a visible text set, the retry screen shown "
               "or hidden");
  cli.add_option("--tap-retry", o.tapRetry, "tap the retry button this many seconds after the retry screen opens")
      ->check(NumberFrom(true));
  cli.add_option("--call-budget", o.callBudget,
                 "seconds one call into game code may run before it is ended with an error (at most " +
                     std::to_string(static_cast<int>(kMaxCallBudget)) + ")")
      ->check(NumberFrom(false) & CLI::Range(0.0, kMaxCallBudget))
      ->capture_default_str();
  cli.add_flag("--reload",
               o.reload,
               "development builds only: ask the content server for its version every second and, on a new "
               "content version, fetch what changed and restart the game code and its scene in place");
  cli.add_flag("--lua-definitions", o.luaDefinitions,
               "print the type definitions of the game module's Lua interface for the Lua language server, and "
               "exit (docs/hatchway.d.lua holds them)");
  if (const char* env = std::getenv("CLASSPATH")) o.classPath = env;
  cli.add_option("--java", o.java,
                 "the Java side: desktop answers from the system (its locale and time zone, no advertising id, "
                 "vibrations written to the events log); jvm starts a Java VM ($JAVA_HOME or the build's JDK) and calls the classes on "
                 "--class-path")
      ->check(CLI::IsMember({"desktop", "jvm"}))
      ->capture_default_str();
  cli.add_option("--class-path", o.classPath, "class path of the Java VM of --java jvm (default: $CLASSPATH)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A bad option is a run that could not start, whatever CLI11's own code for it.
    exitCode = cli.exit(e) == 0 ? 0 : 1;
    return std::nullopt;
  }
  // Otherwise the first thing to fail would be the loading scene, which names neither the option
  // nor the folder.
  if (o.luaDefinitions) return o;
  if (std::error_code ec; !std::filesystem::is_directory(o.data, ec)) {
    std::cerr << "--data: not a folder: " << o.data.string() << "\nRun with --help for more information.\n";
    exitCode = 1;
    return std::nullopt;
  }
  if (everyOption->count()) {
    if (!(every.first >= kMinShotInterval && std::isfinite(every.first))) {
      std::ostringstream given, least;
      given << every.first;
      least << kMinShotInterval;
      cli.exit(CLI::ValidationError("--screenshot-every",
                                    "the seconds must be " + least.str() + " or more, not " + given.str()));
      exitCode = 1;
      return std::nullopt;
    }
    o.output.every = every.first;
    o.output.everyDir = every.second;
  }
  if (o.persistent.empty()) o.persistent = UserDataFolder(o.package);
  // One host given means that host only: the build's second must not be asked behind its back.
  if (o.timeServers.size() == 1) o.timeServers.push_back(o.timeServers.front());
  o.screen = *ParseScreen(screen);
  std::error_code ec;
  for (auto* folder : {&o.data, &o.persistent}) {
    if (auto absolute = std::filesystem::absolute(*folder, ec); !ec) *folder = absolute;
  }
  return o;
}

}  // namespace hatchway
