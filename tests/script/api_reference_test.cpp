/*
 * Holds the reference for game teams against the engine it describes. One test lists the classes
 * and members bound for scripts and looks for each of them in the document, read as lines of words
 * and code identifiers. Others cut Lua blocks out of the same document and run them in a script
 * host, and the demo's module is run the same way from the source tree. The runs are judged by
 * their log: the expected info lines must appear, and error lines fail the test, but for the one
 * script error the demo is allowed. The log capture is therefore made before the module starts.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "launch/wrap_launch.h"
#include "platform/core/log.h"
#include "platform/script/script_domain.h"
#include "script/script_runtime_manager.h"
#include "platform/services/test_store.h"
#include "platform/ui/ui_components.h"
#include "resources/res_manager.h"
#include "support/doc_text.h"
#include "support/script_host.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

// The nth Lua block (from 0) of the reference for game teams.
std::string ExampleModule(int n = 0) { return test::DocBlock(test::ReadDoc("game-module-api.md"), "lua", n); }

// The two views serve two kinds of match: member and class names must agree in case with a code
// span, while the class a row belongs to may be written loosely in prose.
struct DocLine {
  std::set<std::string> code;   // identifiers inside `code spans`
  std::vector<std::string> words;  // every word, lower case
};

// Code spans are tracked line by line, and each line starts outside one. The line "`ResItem` (R) |
// `abFileName`" gives the code names ResItem and abFileName and the words resitem, r and
// abfilename. Lines inside a fenced block carry no backticks of their own, so their words do not
// count as code.
std::vector<DocLine> ReferenceLines() {
  std::istringstream in(test::ReadDoc("game-module-api.md"));
  std::vector<DocLine> lines;
  for (std::string text; std::getline(in, text);) {
    DocLine line;
    bool inCode = false;
    std::string word;
    auto flush = [&] {
      if (word.empty()) return;
      if (inCode) line.code.insert(word);
      std::string lower;
      for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      line.words.push_back(lower);
      word.clear();
    };
    for (char c : text) {
      // The cast keeps bytes above 127, as in UTF-8 text, from reaching isalnum as negative
      // values, which is undefined. The underscore is part of a word, so names such as on_close
      // stay whole.
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        word += c;
        continue;
      }
      // The word must be stored before the backtick flips inCode, or the last word of a span would
      // be taken for prose.
      flush();
      if (c == '`') inCode = !inCode;
    }
    // A word that runs to the end of the line has no separator after it to store it.
    flush();
    lines.push_back(std::move(line));
  }
  return lines;
}

// A class's name as its rows say it: the last part of a dotted name, without "<...>", lower case.
std::string RowName(const std::string& className) {
  // The "<" part goes first, so that a dot inside it is not taken for the last one:
  // "A.List<B.Item>" becomes "A.List", then "list". A name without "<" or a dot passes whole,
  // since npos as a length takes everything and npos + 1 is 0.
  std::string name = className.substr(0, className.find('<'));
  name = name.substr(name.rfind('.') + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Every class the domain shows script code is named in the reference, and every member (method,
// property, constant, enumeration value) is named in code on a line that names its class
// ("`ResItem` (R) | `abFileName`, ...", "components (R) | `gameObject`").
TEST(ApiReferenceTest, EveryBindingIsInTheReference) {
  // The launch bindings are added before BindInterface fills the domain, so that they are listed
  // with the rest.
  AddLaunchBindings();
  ScriptDomain domain(ScriptDomain::Listing::On);
  ScriptRuntimeManager::BindInterface(domain);
  ScriptRuntimeManager::Reset();
  const std::vector<DocLine> lines = ReferenceLines();
  std::vector<std::string> missing;
  for (const auto& [name, c] : domain.api()->classes()) {
    const std::string head = name.substr(0, name.find('<'));
    const std::string last = head.substr(head.rfind('.') + 1);
    const bool named = std::any_of(lines.begin(), lines.end(), [&](const DocLine& l) { return l.code.count(last); });
    if (!named) missing.push_back(name);
    const std::string row = RowName(name);
    for (const ApiMember& m : c.members) {
      const bool documented = std::any_of(lines.begin(), lines.end(), [&](const DocLine& l) {
        // Both halves must hold on the same line. The class is matched as a prefix, so the plural
        // "components" serves the class Component. A member named only on a line about another
        // class still counts as missing.
        return l.code.count(m.name) &&
               std::any_of(l.words.begin(), l.words.end(), [&](const std::string& w) { return w.rfind(row, 0) == 0; });
      });
      if (!documented) missing.push_back(name + "." + m.name);
    }
  }
  // The names are gathered first, so one failing run shows every gap at once.
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "bound for script code but not in docs/game-module-api.md (name each in code on a "
                                  "line that names its class):"
                               << list;
}

TEST(ApiReferenceTest, TheExampleModuleRunsAsWritten) {
  const std::string module = ExampleModule();
  // An empty module would mean the block was not found in the document, and there would be nothing
  // to run.
  ASSERT_FALSE(module.empty());
  test::ScriptHost host;
  LogCapture log;
  host.Start(module);
  host.res.Step(4 * 63);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: starting in 3"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: starting in 1"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Example: could not load the text"));
  bool went = false;
  // Only the start of this line is compared, as the text after it is not fixed here.
  for (const auto& line : log.Texts(LogLevel::Info)) went = went || line.rfind("Example: go at ", 0) == 0;
  EXPECT_TRUE(went);
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(ApiReferenceTest, TheExampleOfEachKindOfAdaptorRunsAsWritten) {
  const std::string module = ExampleModule(1);
  ASSERT_FALSE(module.empty());
  test::ScriptHost host;
  auto store = std::make_shared<TestStore>(TestStoreConfig{}, nullptr);
  // The store is in place before host.Start, so the module finds it from its first line on.
  host.res.engine().services.purchasing = store;
  LogCapture log;
  host.Start(module);
  host.res.Step(2 * 63);
  for (const char* line : {"Example: awake on Ship", "Example: turned 30 frames", "Example: store ready",
                           "Example: bought coins_100", "Example: half a second later, "}) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  }
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(ApiReferenceTest, TheExampleOfTasksRestoresAndElementEventsRunsAsWritten) {
  const std::string module = ExampleModule(2);
  ASSERT_FALSE(module.empty());
  RegisterUiComponents();
  test::ScriptHost host;
  // The scene is written before the module starts, so that its load has something to find.
  host.res.WriteResource("scenes/Level.unity", R"({"objects":[{"name":"Level"}]})");
  TestStoreConfig config;
  config.initDelay = config.purchaseDelay = 0.1f;
  config.owned = {"coins_100", "no_ads"};
  host.res.engine().services.purchasing = std::make_shared<TestStore>(config, nullptr);
  LogCapture log;
  host.Start(module);
  host.res.Step(63);
  for (const char* line : {"Example: sound on", "Example: level loaded", "Example: owned no_ads", "Example: restore done"}) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  }
  // Two lines must stay out: the sound is not reported as off, and the restore names no_ads but
  // not coins_100, though the store owns both.
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Example: sound off"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Example: owned coins_100"));
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(ApiReferenceTest, TheExampleOfSettingsPauseAndTheCatalogueRunsAsWritten) {
  // This block is found by its heading, not its number, so blocks added earlier in the document do
  // not shift it.
  const std::string module = test::DocBlock(
      test::DocSection(test::ReadDoc("game-module-api.md"), "## Settings, the player's return and the catalogue"), "lua");
  ASSERT_FALSE(module.empty());
  test::ScriptHost host({.prefs = true});
  LogCapture log;
  ResManager::Init();  // the download queue, as the boot starts it
  host.Start(module);
  // Start has already run Init once, so this call logs "start 2". The host has a preferences store
  // for the module to keep its values in.
  host.Run("MainManager.Init()");  // the next run of the game
  host.res.engine().SetInBackground(true);
  host.res.engine().SetInBackground(false);
  // Steps until the line appears, not for a set number of frames. The wait is for "no news" alone,
  // so the other lines, "loaded 100%" among them, must be logged by then.
  test::StepUntil(host.res.engine(), [&] { return log.Contains(LogLevel::Info, "Example: no news"); });
  for (const char* line : {"Example: start 1, music on", "Example: start 2, music on", "Example: 1 assets in bundles",
                           "Example: paused", "Example: back", "Example: no news", "Example: loaded 100%"}) {
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  }
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

// The demo's game module against a catalogue that holds only itself: it starts, its routines
// run, and the loads it cannot make end in its own log lines. The test engine has no
// preferences store, so counting ads fails in the routine that plays one: the only script error.
TEST(ApiReferenceTest, TheDemoModuleStartsAndRunsItsRoutines) {
  std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/demo/content/resources/dll.bytes");
  std::stringstream module;
  module << in.rdbuf();
  test::ScriptHost host;
  LogCapture log;
  host.Start(module.str());
  host.res.Step(2 * 63);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager: the Lua game has started on ?"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager: bonus failed to load"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager: running, frame 64"));
  for (const auto& line : log.Texts(LogLevel::Error)) {
    // Error lines without a traceback are the module's reports of loads it could not make, and are
    // passed over; a traceback marks a script error.
    if (line.find("traceback") == std::string::npos) continue;
    // Position 0 means the line begins with this text; the traceback after it is left open.
    EXPECT_EQ(line.rfind("this engine was built without a preferences store\nstack traceback:", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace hatchway
