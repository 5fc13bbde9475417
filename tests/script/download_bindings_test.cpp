// What game code may download, and where it may put it: servers only, and files of its own
// inside the persistent data folder.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "resources/res_manager.h"
#include "support/loopback_http_server.h"
#include "support/script_host.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

// Lets Lua code ask for downloads from a loopback server. The handler leaves its traces in the Lua
// globals calls and got, and the tests judge by those: calls still at 0 means that no handler has
// run.
class DownloadBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Start("MainManager = {}\nfunction MainManager.Init() end\n");
    ResManager::Init();  // the queue's pump, as the boot starts it
    server.Set("/save.dat", {.body = "saved"});
    // The server's address is known only at run time, so it is spliced into the Lua source. A nil
    // request leaves got nil instead of raising inside the handler.
    ASSERT_EQ(host.Run("url = '" + server.Url("/save.dat") + "'; calls = 0\n"
                       "function handler(r) calls = calls + 1; got = r and r.text end"),
              "");
  }
  // The message of the error the call raised, without its traceback; "" when it raised none.
  std::string Refusal(const std::string& call) {
    // The call is pasted in as a statement of the inner function, so it may use the globals set in
    // SetUp. Level 0 keeps error from putting a position in front of the message when it is raised
    // again.
    const std::string error = host.Run("local ok, e = pcall(function() " + call + " end); if not ok then error(e, 0) end");
    // Without a traceback find gives npos and substr keeps the whole text, so "" stays "".
    return error.substr(0, error.find("\nstack traceback"));
  }
  // Until a handler has run, or for limit when none is expected to.
  void RunDownloads(std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    test::StepUntil(host.res.engine(), [&] { return host.Eval("calls") != "0"; }, 1.0f / 64, limit);
  }

  // Members are destroyed in reverse order, so the server goes before the script host does.
  test::ScriptHost host;
  LoopbackHttpServer server;
};

TEST_F(DownloadBindingsTest, OnlyServersAreAskedLocalFilesAreRefusedNamingTheAllowedSchemes) {
  // Besides foreign schemes the list has a bare path, an address without a scheme, and "http:",
  // which has the right scheme but lacks the two slashes.
  for (const char* url : {"file:///etc/passwd", "FILE:///proc/self/environ", "ftp://127.0.0.1/x", "/etc/passwd",
                          "127.0.0.1/save.dat", "http:", "dict://127.0.0.1:9/"}) {
    EXPECT_EQ(Refusal(std::string("ResManager.Download('") + url + "', '', handler, 5)"),
              std::string("ResManager.Download: ") + url +
                  " is not an http:// or https:// URL: only those may be downloaded");
  }
  // The refusals were raised by the calls themselves; these frames show that no refused URL was
  // queued all the same and answered later.
  RunDownloads(std::chrono::milliseconds(300));
  EXPECT_EQ(host.Eval("calls"), "0");
  EXPECT_EQ(Refusal("ResManager.Download(string.upper(url:sub(1, 4)) .. url:sub(5), '', handler, 5)"), "");
  RunDownloads();
  EXPECT_EQ(host.Eval("got"), "saved");
}

TEST_F(DownloadBindingsTest, AFileOutsideThePersistentFolderOrOfTheSystemItselfIsRefusedAndNothingIsWritten) {
  const fs::path persistent = host.res.persistent();
  const fs::path outside = host.res.root() / "outside";
  // The folder has to exist: the link below leads to it, and is_empty at the end throws for a
  // missing path.
  fs::create_directories(outside);
  // By its text escape/x.dat lies inside the persistent folder, on disk it lies in outside. Its
  // refusal shows that links are followed before the path is judged.
  fs::create_symlink(outside, persistent / "escape");
  const std::string outsideText = "is not inside the persistent data folder";
  const std::string systemText = "is one of the system's own files in the persistent data folder";
  // The empty path names the persistent folder itself, which does not count as inside it. The
  // spelling saves/../events.jsonl comes down to events.jsonl, so a check on the text as given
  // would miss it.
  const struct {
    std::string file;  // a Lua expression
    std::string refusal;
  } cases[] = {
      {"'" + (outside / "new" / "x.dat").string() + "'", outsideText},
      {"ResManager.GetPersistentPath('../outside/x.dat')", outsideText},
      {"ResManager.GetPersistentPath('a/../../outside/x.dat')", outsideText},
      {"ResManager.GetPersistentPath('escape/x.dat')", outsideText},
      {"ResManager.GetPersistentPath('')", outsideText},
      {"'relative/x.dat'", outsideText},
      {"ResManager.GetPersistentPath('prefs.sqlite')", systemText},
      {"ResManager.GetPersistentPath('prefs.sqlite-wal')", systemText},
      {"ResManager.GetPersistentPath('prefs.sqlite-journal')", systemText},
      {"ResManager.GetPersistentPath('prefs.sqlite.broken')", systemText},
      {"ResManager.GetPersistentPath('saves/../events.jsonl')", systemText},
      {"ResManager.GetPersistentPath('hatchway.lock')", systemText},
      {"ResManager.GetPersistentPath('.listing\\ncache/x')", systemText},
      {"ResManager.GetPersistentPath('res/manifest_1.0.dat')", systemText},
  };
  for (const auto& c : cases) {
    const std::string refusal = Refusal("ResManager.Download(url, " + c.file + ", handler, 5)");
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.file << ": " << refusal;
    // The expression in c.file runs first and could raise an error of its own; the prefix proves
    // that the refusal came from Download.
    EXPECT_TRUE(refusal.starts_with("ResManager.Download: ")) << refusal;
  }
  RunDownloads(std::chrono::milliseconds(300));
  EXPECT_EQ(host.Eval("calls"), "0");
  EXPECT_TRUE(fs::is_empty(outside));
  // These two would lie inside the persistent folder, where the check on outside cannot see them.
  // A folder res would mean that the download had made the parent of its file before refusing it.
  EXPECT_FALSE(fs::exists(persistent / "prefs.sqlite-wal"));
  EXPECT_FALSE(fs::exists(persistent / "res"));
  // A file of the game's own, in a folder of its own, is written.
  ASSERT_EQ(Refusal("ResManager.Download(url, ResManager.GetPersistentPath('saves/./slot1.dat'), handler, 5)"), "");
  // The test never creates saves, so the download has to make the folder as well as the file.
  RunDownloads();
  EXPECT_EQ(host.Eval("got"), "saved");
  EXPECT_TRUE(fs::exists(persistent / "saves" / "slot1.dat"));
}

}  // namespace
}  // namespace hatchway
