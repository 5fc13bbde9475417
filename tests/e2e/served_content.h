#pragma once
// End-to-end pieces of a boot against a content server: content packed by hatchway-pack,
// served by hatchway-serve (with its fault switches) or nginx, and the player run on a data
// folder of its own until the script step, a time limit or a kill.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace hatchway::test {

// Content packed once per test program: the demo's, or the demo's with large bundles added.
class PackedContent {
 public:
  static const PackedContent& Demo();
  // Three more level-0 bundles of several MiB each, so that kills land in the middle of transfers.
  static const PackedContent& DemoWithLargeBundles();
  // The demo's game code module signed with a key of its own, not the one the player trusts.
  static const PackedContent& DemoSignedWithAnotherKey();
  // One more level-0 bundle, huge.ab, of 50 MiB that do not compress: for cut transfers.
  static const PackedContent& DemoWithA50MiBBundle();
  // The demo with game code whose MainManager.Init says "MainManager: looping" and never returns.
  static const PackedContent& DemoWhoseInitNeverEnds();

  std::filesystem::path content() const { return dir_ / "out" / "content"; }
  std::filesystem::path package() const { return dir_ / "out" / "package"; }
  // The bundles a first boot fetches: level not 3, not shipped in the package.
  std::vector<std::string> bundlesForGame;

 private:
  enum class Kind { Demo, LargeBundles, AnotherKey, HugeBundle, EndlessInit };
  explicit PackedContent(Kind kind);
  TempDir dir_;
};

// hatchway-serve on a free loopback port (or the given one) with the given switches.
class ServeProcess {
 public:
  ServeProcess(const std::filesystem::path& content, std::vector<std::string> switches = {}, int port = 0);
  const std::string& url() const { return url_; }
  // Request lines ("GET /path 200...") of --verbose so far.
  std::vector<std::string> Requests() const;

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> process_;
  std::string url_;
};

struct BootRun {
  std::optional<int> exitCode;  // nullopt: still running at the limit (then killed)
  std::string out, err;
  bool reachedScript() const;
  bool showedRetry() const;
};

// An app data folder for the player: a copy of a packed package data folder, the demo's built-in
// resources; and the packed http.dat's placeholder server replaced by urls.
void MakeAppDataFolder(const std::filesystem::path& data, const std::filesystem::path& package);
void ListServersIn(const std::filesystem::path& data, const std::filesystem::path& package,
                   const std::vector<std::string>& urls);

// A player's folders: its own app data folder (the packed package data folder with the given
// servers in http.dat, the demo's built-in resources) and its persistent data folder.
class PlayerFolders {
 public:
  explicit PlayerFolders(const PackedContent& content);
  void ListServers(const std::vector<std::string>& urls) const;
  std::filesystem::path data() const { return dir_ / "data"; }
  std::filesystem::path persistent() const { return dir_ / "persistent"; }
  const PackedContent& content() const { return content_; }

  // Runs the player until it reaches the script step (or stops by itself), at most limit.
  // extra: more player options; wrapper: a command put before the player (e.g. prlimit ...).
  BootRun Boot(const std::vector<std::string>& extra = {}, std::chrono::seconds limit = std::chrono::seconds(20),
                 const std::vector<std::string>& wrapper = {}) const;
  // Runs the player until the retry screen has shown for a moment, then stops it as a user
  // would (SIGTERM); if the boot reaches the script step first it ends there.
  BootRun BootUntilRetry(const std::vector<std::string>& extra = {},
                           const std::vector<std::string>& wrapper = {}) const;
  // Runs the player for seconds of its own, the boot and then the game, as a user would.
  BootRun Play(double seconds, const std::vector<std::string>& extra = {}) const;
  // Runs the player without a time limit of its own until it prints line, then sends signal;
  // waits at most limit for each.
  BootRun SignalAfterLine(const std::string& line, int signal, const std::vector<std::string>& extra = {},
                          std::chrono::seconds limit = std::chrono::seconds(20)) const;
  // Starts a boot and sends SIGKILL after delay.
  void BootAndKill(std::chrono::microseconds delay) const;
  // Starts a boot and sends SIGKILL once ready() holds (looked at every few milliseconds), or
  // after limit; whether ready() held.
  bool BootAndKillWhen(const std::function<bool()>& ready, std::chrono::seconds limit = std::chrono::seconds(30)) const;

  // Every bundle of the persistent folder that the catalogue would count as present is the
  // served file byte for byte; returns the names that are not.
  std::vector<std::string> BundlesUnlikeServed() const;
  // The bundles of the persistent folder, by name.
  std::vector<std::string> PresentBundles() const;

 private:
  // The player's command line; stop: how it ends by itself ("--until-script", "--seconds", "S").
  std::vector<std::string> PlayerArgs(const std::vector<std::string>& extra,
                                      const std::vector<std::string>& stop = {"--until-script"}) const;
  BootRun Run(const std::vector<std::string>& argv, std::chrono::seconds limit, bool stopOnRetry) const;
  const PackedContent& content_;
  TempDir dir_;
};

}  // namespace hatchway::test
