// The development loop: a player started with --reload takes new content versions in place.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "e2e/served_content.h"
#include "support/child_process.h"
#include "integration/file_text.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kSource = HATCHWAY_SOURCE_DIR;
const fs::path kBin = HATCHWAY_BINARY_DIR;

// The demo content in a folder of its own, where the test edits it and packs it.
class EditedDemo {
 public:
  // The edits go to a copy in the temporary folder, so the source tree stays as it is. The Keeper
  // lines go in right after the head of Init, so each start of the game logs whether it found an
  // object left by an earlier one. The last checks of the reload test count those lines.
  EditedDemo() {
    fs::copy(kSource / "demo/content", dir_ / "src", fs::copy_options::recursive);
    SetStatusText("Status one");
    // The game keeps an object across scene loads, as games keep their music or their services.
    EditModule("function MainManager.Init()\n",
               "function MainManager.Init()\n"
               "  log(\"keeper \" .. (SceneObject.Find(\"Keeper\") and \"found\" or \"absent\"))\n"
               "  SceneObject.DontDestroyOnLoad(SceneObject.Create(\"Keeper\"))\n");
  }

  // Replaces the whole components array with a single Text component; whatever else Status carried
  // is dropped.
  void SetStatusText(const std::string& text) const {
    EditStatus([&](nlohmann::json& status) {
      status["components"] = {{{"type", "Text"}, {"text", text}, {"fontSize", 40}}};
    });
  }
  // Replaces the whole transform rather than merging into it, so a caller that puts a good one
  // back has to name every field it needs.
  void SetStatusTransform(const nlohmann::json& transform) const {
    EditStatus([&](nlohmann::json& status) { status["transform"] = transform; });
  }
  // Looks only at the direct children of the scene's first object. The scene is parsed, changed in
  // memory and written back whole.
  void EditStatus(const std::function<void(nlohmann::json&)>& edit) const {
    const fs::path scene = dir_ / "src/resources/scenes/DemoScene.json";
    auto data = nlohmann::json::parse(ReadText(scene));
    for (auto& child : data["objects"][0]["children"]) {
      if (child["name"] == "Status") edit(child);
    }
    // The stream is a temporary that closes at the end of this statement, so the full text is on
    // disk before Pack reads it.
    std::ofstream(scene) << data.dump(1);
  }
  // Replaces a text of the game code module.
  void EditModule(const std::string& from, const std::string& to) const {
    const fs::path module = dir_ / "src/resources/dll.bytes";
    std::string code = ReadText(module);
    // Only the first occurrence is replaced, and an empty replacement deletes it. If the text is
    // missing, the assertion leaves this function alone; the calling test goes on with the failure
    // recorded.
    const auto at = code.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    code.replace(at, from.size(), to);
    std::ofstream(module, std::ios::binary) << code;
  }

  // Packs the edited source as the given version into the same out folder each time, so a running
  // server offers it without a restart. The loopback address with port 0 is the line that
  // ListServersIn later swaps for real servers.
  void Pack(const std::string& version) const {
    ChildProcess pack({(kBin / "apps/pack/hatchway-pack").string(), "--resources", (dir_ / "src/resources").string(),
                       "--layout", (dir_ / "src/layout.json").string(), "--out", (dir_ / "out").string(), "--version",
                       version, "--app-version", "1.0", "--sign-key", (kSource / "build/dev-key/module.pem").string(),
                       "--server", "http://127.0.0.1:0", "--content-names"},
                      dir_ / "pack.err");
    while (pack.ReadLine(30s)) {
    }
    ASSERT_EQ(pack.Stop(0, 30s), std::optional<int>(0)) << ReadText(dir_ / "pack.err");
  }

  // Taken before and after a Pack, two of these sets show by their difference which bundles got a
  // new name.
  std::set<std::string> Bundles() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(content())) {
      if (e.path().extension() == ".ab") names.insert(e.path().filename().string());
    }
    return names;
  }
  fs::path content() const { return dir_ / "out/content"; }
  fs::path package() const { return dir_ / "out/package"; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

// The player's output so far, both streams, read as it comes with a bounded wait.
class PlayerRun {
 public:
  PlayerRun(const std::vector<std::string>& argv, const fs::path& err) : err_(err), process_(argv, err) {}

  // Waits up to limit for text on either stream, since the last mark.
  bool WaitFor(const std::string& text, std::chrono::seconds limit = 20s) {
    // Each poll first takes the stdout lines that are ready, waiting up to 20 ms for another, then
    // searches both streams. Stderr is read from its file, so it needs no draining.
    return Eventually(
        [&] {
          while (auto line = process_.ReadLine(20ms)) out_ += *line + "\n";
          return Since().find(text) != std::string::npos;
        },
        limit);
  }
  // Stdout comes first and stderr after it, so positions in this text say nothing about the order
  // of lines across the two streams.
  std::string all() const { return out_ + "\n" + ReadText(err_); }
  // What came after the last mark on each stream.
  std::string Since() const { return out_.substr(outMark_) + "\n" + ReadText(err_).substr(errMark_); }
  // The stdout mark covers only lines already taken by WaitFor. A line the player has printed but
  // nobody has read yet counts as coming after the mark.
  void Mark() {
    outMark_ = out_.size();
    errMark_ = ReadText(err_).size();
  }
  bool exited() { return process_.Exited(); }

 private:
  fs::path err_;
  ChildProcess process_;
  std::string out_;
  std::size_t outMark_ = 0, errMark_ = 0;
};

// Pass the number of requests seen earlier to get only the later paths. Version requests (/rs_)
// are left out, so the result doesn't depend on how often the player asked for the version.
std::vector<std::string> FetchedSince(const ServeProcess& server, std::size_t from) {
  std::vector<std::string> paths;
  const auto lines = server.Requests();
  for (std::size_t i = from; i < lines.size(); ++i) {
    // Skips the four characters of "GET " and stops at the next space: in "GET /res/manifest_2.dat
    // 200" that space is at 23, so 19 characters are taken.
    const std::string path = lines[i].substr(4, lines[i].find(' ', 4) - 4);
    if (!path.starts_with("/rs_")) paths.push_back(path);
  }
  return paths;
}

TEST(Reload, NewTextAndCodeAreOnScreenInPlaceAndABrokenModuleLeavesTheGameRunning) {
  EditedDemo demo;
  demo.Pack("1");
  ServeProcess server(demo.content());
  TempDir player;
  MakeAppDataFolder(player / "data", demo.package());
  ListServersIn(player / "data", demo.package(), {server.url()});

  PlayerRun run({(kBin / "apps/hatchway/hatchway").string(), "--data", (player / "data").string(), "--persistent",
                 (player / "persistent").string(), "--reload", "--log-screen", "--seconds", "120", "--time-server",
                 "127.0.0.1"},
                player / "player.err");
  ASSERT_TRUE(run.WaitFor(": Status one")) << run.all();
  ASSERT_TRUE(run.WaitFor("MainManager: scene loaded")) << run.all();

  // A text of the scene and a line of the code change: only their bundles are fetched.
  const std::size_t seen = server.Requests().size();
  // Without this mark, messages from the first start could satisfy the waits below.
  run.Mark();
  const std::set<std::string> before = demo.Bundles();
  demo.SetStatusText("Status two");
  demo.EditModule("log(\"the Lua game has started on \"", "log(\"the reloaded Lua game has started on \"");
  demo.Pack("2");
  std::set<std::string> changed;
  for (const auto& name : demo.Bundles()) {
    // The slash makes the file name equal to the path in a request line.
    if (!before.count(name)) changed.insert("/" + name);
  }
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_TRUE(run.WaitFor("reload: content version 2 running", 10s)) << run.all();
  EXPECT_TRUE(run.WaitFor("MainManager: the reloaded Lua game has started", 5s)) << run.all();
  EXPECT_TRUE(run.WaitFor(": Status two", 5s)) << run.all();
  std::vector<std::string> fetched = FetchedSince(server, seen);
  EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/res/manifest_2.dat"), 1);
  EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/res/manifest_2.hashes"), 1) << "checked as the boot checks";
  std::erase(fetched, "/res/manifest_2.dat");
  std::erase(fetched, "/res/manifest_2.hashes");
  // The set comparison shows that the right bundles were fetched, and the size comparison that
  // none was fetched twice: a, b, a gives the right set but three entries.
  EXPECT_EQ(std::set<std::string>(fetched.begin(), fetched.end()), changed);
  EXPECT_EQ(fetched.size(), changed.size());

  // Versions that cannot run: each is refused with what is wrong, where, and the game goes on.
  struct Broken {
    const char* what;
    // The cases share one source tree, so undo has to bring back what apply changed before the
    // next case is packed.
    std::function<void()> apply, undo;
    std::string error;
  };
  const std::string body = "MainManager = {}\n", raising = "local broken = nil .. \"x\"\n";
  const std::string init = "function MainManager.Init()\n", failing = "  error(\"start-up fails\")\n";
  const std::string code = ReadText(demo.dir() / "src/resources/dll.bytes");
  const int initLine = static_cast<int>(std::count(code.begin(), code.begin() + code.find(init), '\n')) + 2;
  const std::vector<Broken> broken = {
      {"the module's body raises", [&] { demo.EditModule(body, body + raising); },
       [&] { demo.EditModule(raising, ""); }, "dll.bytes:7: attempt to concatenate a nil value"},
      {"its start-up function raises", [&] { demo.EditModule(init, init + failing); },
       [&] { demo.EditModule(failing, ""); }, "dll.bytes:" + std::to_string(initLine) + ": start-up fails"},
      {"its scene is refused", [&] { demo.SetStatusTransform({{"sizeDelta", {1}}}); },
       [&] { demo.SetStatusTransform({{"anchoredPosition", {0, -200}}, {"sizeDelta", {800, 60}}}); }, "Scene refused: "},
  };
  int version = 3;
  // The refused versions are 3, 4 and 5. The message names version 2 each time, because none of
  // them replaced it.
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    run.Mark();
    b.apply();
    demo.Pack(std::to_string(version));
    EXPECT_TRUE(run.WaitFor("reload: content version " + std::to_string(version) +
                                " not loaded, the game goes on with version 2",
                            10s))
        << run.all();
    EXPECT_NE(run.Since().find(b.error), std::string::npos) << run.all();
    // The second mark makes sure that the frame message was read after the refusal, which shows
    // that the game still runs.
    run.Mark();
    EXPECT_TRUE(run.WaitFor("MainManager: running, frame", 5s)) << run.all();
    b.undo();
    ++version;
  }

  // The next good version reloads.
  run.Mark();
  demo.SetStatusText("Status four");
  // By now the counter stands at 6, and the last undo is packed together with the new text.
  demo.Pack(std::to_string(version));
  EXPECT_TRUE(run.WaitFor("reload: content version " + std::to_string(version) + " running", 10s)) << run.all();
  EXPECT_TRUE(run.WaitFor(": Status four", 5s)) << run.all();

  if (std::getenv("HATCHWAY_SHOW_RUN")) std::fputs(run.all().c_str(), stderr);
  // All in the one process: booted once.
  EXPECT_FALSE(run.exited());
  const std::string all = run.all();
  const std::string boot = "hatchway: the boot reached the script step";
  // First and last match are at the same place only when the line isn't repeated.
  EXPECT_EQ(all.find(boot), all.rfind(boot));
  // What the old game kept across scene loads went with it: each start made the only one.
  EXPECT_EQ(all.find("MainManager: keeper found"), std::string::npos) << all;
  // Here the places must differ: at least two starts logged that no Keeper was there.
  EXPECT_NE(all.find("MainManager: keeper absent"), all.rfind("MainManager: keeper absent"));
}

TEST(Reload, TheReleaseBuildRefusesIt) {
  TempDir dir;
  // The android platform is what puts the player under the release rules here; the same switch is
  // accepted in the test above without it.
  ChildProcess player({(kBin / "apps/hatchway/hatchway").string(), "--platform", "android", "--package",
                       "com.hatchway.demo", "--reload", "--persistent", (dir / "p").string(), "--seconds", "5"},
                      dir / "err");
  while (player.ReadLine(10s)) {
  }
  EXPECT_EQ(player.Stop(0, 10s), std::optional<int>(1));
  EXPECT_NE(ReadText(dir / "err").find("--reload is for development builds only"), std::string::npos)
      << ReadText(dir / "err");
}

}  // namespace
}  // namespace hatchway::test
