/*
 * Packs variants of the demo content, serves them on loopback and runs the player against them for
 * the end-to-end tests. A PackedContent is built first; a ServeProcess offers its content folder
 * and reports the address it got. PlayerFolders then copies the package into a data folder, and
 * ListServers writes that address into it before a boot. The boot methods start the player on
 * those folders and mostly return its output and exit code as a BootRun. The persistent folder is
 * kept between boots of one PlayerFolders, so a later boot finds what an earlier one left.
 */
#include "e2e/served_content.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "integration/file_text.h"
#include "support/signing_key.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kBin = HATCHWAY_BINARY_DIR;
const fs::path kSource = HATCHWAY_SOURCE_DIR;
// Stands in the packed server list until ListServersIn replaces it, because a server's port is
// known only once it runs.
const char* const kPlaceholder = "http://127.0.0.1:0";

// Puts the wrapper first, then the program as ProgramArgv expands it, then the remaining
// arguments. An empty wrapper returns argv unchanged.
std::vector<std::string> WithWrapper(std::vector<std::string> wrapper, const std::vector<std::string>& argv) {
  if (wrapper.empty()) return argv;
  const auto program = ProgramArgv(argv.at(0));  // the wrapper starts it, so the emulator goes in here
  wrapper.insert(wrapper.end(), program.begin(), program.end());
  wrapper.insert(wrapper.end(), argv.begin() + 1, argv.end());
  return wrapper;
}

// Runs a program to its end; throws with its output when it fails.
void RunOrThrow(const std::vector<std::string>& argv, const TempDir& dir) {
  ChildProcess p(argv, dir / "run.err");
  while (p.ReadLine(60s)) {
  }
  // Throws instead of using a test assertion because it is called from a constructor, where
  // GoogleTest's fatal assertions can't be used.
  if (p.Stop(0, 60s) != std::optional<int>(0)) throw std::runtime_error(argv[0] + " failed: " + ReadText(dir / "run.err"));
}

}  // namespace

const PackedContent& PackedContent::Demo() {
  // A function-local static is packed on first use and then shared for the rest of the process. If
  // packing throws, the next call tries again.
  static const PackedContent demo(Kind::Demo);
  return demo;
}

const PackedContent& PackedContent::DemoWithLargeBundles() {
  static const PackedContent large(Kind::LargeBundles);
  return large;
}

const PackedContent& PackedContent::DemoSignedWithAnotherKey() {
  static const PackedContent foreign(Kind::AnotherKey);
  return foreign;
}

const PackedContent& PackedContent::DemoWithA50MiBBundle() {
  static const PackedContent huge(Kind::HugeBundle);
  return huge;
}

const PackedContent& PackedContent::DemoWhoseInitNeverEnds() {
  static const PackedContent endless(Kind::EndlessInit);
  return endless;
}

// Settles the resources and the layout first, then lists the bundles that the game fetches, then
// packs. Kinds that add or change resource files work on a copy of the demo resources; the others
// read them straight from the source tree.
PackedContent::PackedContent(Kind kind) {
  fs::path resources = kSource / "demo/content/resources";
  auto layout = nlohmann::json::parse(ReadText(kSource / "demo/content/layout.json"));
  if (kind == Kind::LargeBundles || kind == Kind::HugeBundle) {
    fs::copy(resources, dir_ / "resources", fs::copy_options::recursive);
    resources = dir_ / "resources";
  }
  if (kind == Kind::HugeBundle) {
    // The fixed seed gives the same bytes in every run, and random bytes hardly compress, so the
    // bundle's content stays large.
    std::mt19937_64 random(11);
    std::string bytes(50 << 20, '\0');
    for (auto& c : bytes) c = static_cast<char>(random());
    dir_.Write("resources/huge/huge.bin", bytes);
    // Level 0 without a package flag puts this bundle among those the game fetches, so it is also
    // added to bundlesForGame below.
    layout["bundles"].push_back({{"name", "huge.ab"}, {"level", 0}, {"assets", {"huge/huge.bin"}}});
  }
  if (kind == Kind::LargeBundles) {
    // One generator runs on through all three files, so each gets different bytes of 6 MiB.
    std::mt19937_64 random(7);
    for (const char* name : {"a", "b", "c"}) {
      std::string bytes(6 << 20, '\0');
      for (auto& c : bytes) c = static_cast<char>(random());
      dir_.Write(std::string("resources/big/") + name + ".bin", bytes);
      layout["bundles"].push_back(
          {{"name", std::string("big_") + name + ".ab"}, {"level", 0}, {"assets", {std::string("big/") + name + ".bin"}}});
    }
  }
  if (kind == Kind::EndlessInit) {
    fs::copy(resources, dir_ / "resources", fs::copy_options::recursive);
    resources = dir_ / "resources";
    // Init prints one line before it loops, which gives a test something to wait for, and then
    // never returns.
    dir_.Write("resources/dll.bytes",
               "MainManager = {}\nfunction MainManager.Init()\n  print('MainManager: looping')\n  while true do end\nend\n");
  }
  dir_.Write("layout.json", layout.dump());
  for (const auto& b : layout["bundles"]) {
    // A missing level counts as 0 and a missing package flag as false, so a bundle with neither is
    // fetched by the game. Level 3 or a true flag keeps it out.
    if (b.value("level", 0) != 3 && !b.value("package", false)) bundlesForGame.push_back(b["name"]);
  }
  const std::string pack = (kBin / "apps/pack/hatchway-pack").string();
  fs::path key = kSource / "build/dev-key/module.pem";
  if (kind == Kind::AnotherKey) {
    key = dir_ / "another.pem";
    RunOrThrow({pack, "--gen-key", key.string()}, dir_);
  }
  RunOrThrow({pack, "--resources", resources.string(), "--layout", (dir_ / "layout.json").string(), "--out",
              (dir_ / "out").string(), "--version", "1", "--app-version", "1.0", "--sign-key",
              key.string(), "--server", kPlaceholder},
             dir_);
  if (kind == Kind::AnotherKey) {
    // The content as the build trusts it, with only the module signed for another key.
    const fs::path list = dir_ / "out/content/res/manifest_1.hashes";
    dir_.Write("out/content/res/manifest_1.hashes", SigningKey(kSource / "build/dev-key/module.pem").Resigned(ReadText(list)));
    // The package carries its own copy of the hash list, so it has to get the newly signed one
    // too. Without the option, copy_file fails on an existing file.
    fs::copy_file(list, dir_ / "out/package/res/manifest_1.hashes", fs::copy_options::overwrite_existing);
  }
}

ServeProcess::ServeProcess(const fs::path& content, std::vector<std::string> switches, int port) {
  std::vector<std::string> argv = {(kBin / "apps/serve/hatchway-serve").string(), content.string(), "--verbose",
                                   "--port", std::to_string(port)};
  argv.insert(argv.end(), switches.begin(), switches.end());
  process_ = std::make_unique<ChildProcess>(argv, dir_ / "requests.log");
  // The server's first line is its address. Waiting for it means that the port is known when the
  // constructor returns.
  auto line = process_->ReadLine(10s);
  if (!line) throw std::runtime_error("hatchway-serve did not start: " + ReadText(dir_ / "requests.log"));
  url_ = *line;
}

// Reads the log from the start on each call, so callers remember an earlier count and look only at
// what follows it.
std::vector<std::string> ServeProcess::Requests() const { return ReadLines(dir_ / "requests.log"); }

bool BootRun::reachedScript() const { return out.find("hatchway: the boot reached the script step") != out.npos; }

bool BootRun::showedRetry() const { return out.find("screen retry shown") != out.npos; }

// The package is copied because its server list is rewritten for each test; the resources are only
// linked to the source tree.
void MakeAppDataFolder(const fs::path& data, const fs::path& package) {
  fs::create_directories(data);
  fs::copy(package, data / "package", fs::copy_options::recursive);
  fs::create_directory_symlink(kSource / "demo/data/resources", data / "resources");
}

void ListServersIn(const fs::path& data, const fs::path& package, const std::vector<std::string>& urls) {
  std::string text;
  // Reads the list from the original package, not from the data folder, so it can be called again
  // with other servers. Each placeholder line becomes all the addresses in their order, and other
  // lines are kept.
  std::istringstream packed(ReadText(package / "http.dat"));
  for (std::string line; std::getline(packed, line);) {
    if (line != kPlaceholder) {
      text += line + "\n";
      continue;
    }
    for (const auto& url : urls) text += url + "\n";
  }
  std::ofstream(data / "package/http.dat", std::ios::binary) << text;
}

PlayerFolders::PlayerFolders(const PackedContent& content) : content_(content) {
  MakeAppDataFolder(data(), content.package());
  fs::create_directories(persistent());
}

void PlayerFolders::ListServers(const std::vector<std::string>& urls) const {
  ListServersIn(data(), content_.package(), urls);
}

std::vector<std::string> PlayerFolders::PlayerArgs(const std::vector<std::string>& extra,
                                                   const std::vector<std::string>& stop) const {
  // The network clock asks a closed loopback port, never the public servers.
  std::vector<std::string> argv = {(kBin / "apps/hatchway/hatchway").string(),
                                   "--data", data().string(), "--persistent", persistent().string(),
                                   "--time-server", "127.0.0.1", "--time-server", "127.0.0.1", "--time-port", "9",
                                   "--log-screen"};
  argv.insert(argv.end(), stop.begin(), stop.end());
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

BootRun PlayerFolders::Boot(const std::vector<std::string>& extra, std::chrono::seconds limit,
                              const std::vector<std::string>& wrapper) const {
  return Run(WithWrapper(wrapper, PlayerArgs(extra)), limit, false);
}

BootRun PlayerFolders::BootUntilRetry(const std::vector<std::string>& extra,
                                        const std::vector<std::string>& wrapper) const {
  return Run(WithWrapper(wrapper, PlayerArgs(extra)), 20s, true);
}

BootRun PlayerFolders::Play(double seconds, const std::vector<std::string>& extra) const {
  // The fraction is cut off before the 20 spare seconds are added: 2.5 seconds of play gives a
  // limit of 22.
  const auto limit = std::chrono::seconds(static_cast<int>(seconds) + 20);
  return Run(PlayerArgs(extra, {"--seconds", std::to_string(seconds)}), limit, false);
}

BootRun PlayerFolders::Run(const std::vector<std::string>& argv, std::chrono::seconds limit, bool stopOnRetry) const {
  BootRun run;
  {
    ChildProcess p(argv, dir_ / "player.err");
    // One deadline covers the whole run: each read gets only the time that is left, so a player
    // that keeps printing can't stretch it.
    auto end = std::chrono::steady_clock::now() + limit;
    bool stopping = false;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      auto line = p.ReadLine(left);
      if (!line) break;
      run.out += *line + "\n";
      if (stopOnRetry && !stopping && *line == "screen retry shown") {
        stopping = true;  // a little longer, to see it stays up
        // The minimum keeps the extra half second from going past the original limit.
        end = std::min(end, std::chrono::steady_clock::now() + 500ms);
      }
    }
    run.exitCode = stopping ? p.Stop(SIGTERM, 5s) : p.Stop(0, 2s);
    // The result of the kill is not stored, so a player that had to be killed leaves exitCode
    // empty, and a test can tell that from any real exit code.
    if (!run.exitCode) p.Stop(SIGKILL, 5s);
  }
  run.err = ReadText(dir_ / "player.err");
  return run;
}

// Starts the player without stop options, since the signal is meant to end it. The line has to
// match completely. The signal is sent even when the line never came, and the player then gets the
// limit once more to exit.
BootRun PlayerFolders::SignalAfterLine(const std::string& line, int signal, const std::vector<std::string>& extra,
                                       std::chrono::seconds limit) const {
  BootRun run;
  {
    ChildProcess p(PlayerArgs(extra, {}), dir_ / "player.err");
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      auto got = left.count() > 0 ? p.ReadLine(left) : std::nullopt;
      if (!got) break;
      run.out += *got + "\n";
      if (*got == line) break;
    }
    run.exitCode = p.Stop(signal, limit);
    if (!run.exitCode) p.Stop(SIGKILL, 5s);
  }
  run.err = ReadText(dir_ / "player.err");
  return run;
}

void PlayerFolders::BootAndKill(std::chrono::microseconds delay) const {
  ChildProcess p(PlayerArgs({}), dir_ / "player.err");
  std::this_thread::sleep_for(delay);
  // SIGKILL can't be caught, so the player has no chance to tidy up and its files stay as they
  // were at that moment.
  p.Stop(SIGKILL, 5s);
}

// Polls the condition every 5 ms, and at least once even with a limit of zero. The result tells
// whether it held before the kill, so a test can tell a hit from a time-out.
bool PlayerFolders::BootAndKillWhen(const std::function<bool()>& ready, std::chrono::seconds limit) const {
  ChildProcess p(PlayerArgs({}), dir_ / "player.err");
  const auto end = std::chrono::steady_clock::now() + limit;
  bool held = false;
  while (!(held = ready()) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  p.Stop(SIGKILL, 5s);
  return held;
}

// Goes through the served bundles and keeps those that also exist in the persistent folder; a file
// there that the server doesn't have is not reported. Sorted, because directory order is
// unspecified.
std::vector<std::string> PlayerFolders::PresentBundles() const {
  std::vector<std::string> present;
  for (const auto& entry : fs::recursive_directory_iterator(content_.content())) {
    if (entry.path().extension() != ".ab") continue;
    const auto name = fs::relative(entry.path(), content_.content());
    if (fs::exists(persistent() / name)) present.push_back(name.string());
  }
  std::sort(present.begin(), present.end());
  return present;
}

// Compares byte by byte, but only bundles that are present. A missing one is not reported, so an
// empty result says something about completeness only together with PresentBundles.
std::vector<std::string> PlayerFolders::BundlesUnlikeServed() const {
  std::vector<std::string> unlike;
  for (const auto& name : PresentBundles()) {
    if (ReadText(persistent() / name) != ReadText(content_.content() / name)) unlike.push_back(name);
  }
  return unlike;
}

}  // namespace hatchway::test
