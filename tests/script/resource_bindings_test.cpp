// The catalogue, the download queue and loading as Lua code reaches them, against a real server on
// loopback and real bundles: resDict, the ResItem fields a game writes, downloads with and without
// a file, aborts, unloads, and the progress of loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "resources/res_manager.h"
#include "support/loopback_http_server.h"
#include "support/script_host.h"
#include "support/step_until.h"
#include "support/zip_bundle.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using Answer = LoopbackHttpServer::Answer;

// The smallest module these tests start the host with; the Lua code under test is run afterwards.
constexpr const char* kModule = "MainManager = {}\nfunction MainManager.Init() end\n";

// here.ab is on the device; far.ab (depending on here.ab) and late.ab only on the server.
// text/both.txt is in here.ab and late.ab: the later bundle has it.
class ResourceBindingsTest : public ::testing::Test {
 protected:
  // The order matters: here.ab is on disk before the catalogue is made, the module's catalogue is
  // cleared before the test's own is prepared, and Init comes last so that the queue runs for this
  // one.
  void SetUp() override {
    // A bundle counts as present, and a download as whole, at the size the manifest gives.
    fs::create_directories(host.res.persistent());
    // Padded to 400 bytes, the size that the manifest below gives for here.ab.
    std::ofstream(host.res.persistent() / "here.ab", std::ios::binary)
        << test::ZipBytes({{"Assets/Resources/text/here.txt", "H"}, {"Assets/Resources/text/both.txt", "old"}}, 400);
    host.Start(kModule);
    // The module's own catalogue is not needed any more, nor the listing kept for it.
    ResManager::Reset();
    fs::remove_all(host.res.persistent() / ResManager::keptFolder);
    server.Set("/far.ab", Answer{.body = Far()});
    server.Set("/late.ab", Answer{.body = Late("new")});
    server.Set("/plain.txt", Answer{.body = "plain text"});
    // A flat list with five strings for each bundle: file, assets separated by commas, size in
    // bytes, level, and dependencies. A dependency is the position of a bundle in this list, so
    // the "0" of far.ab means here.ab.
    const std::vector<std::string> manifest = {
        "here.ab", "Assets/Resources/text/here.txt,Assets/Resources/text/both.txt", "400", "0", "",
        "far.ab",  "Assets/Resources/text/far.txt", "600", "3", "0",
        "late.ab", "Assets/Resources/text/both.txt", "300", "3", "",
    };
    ASSERT_TRUE(ResManager::PrepareForAb(server.Url(""), manifest, {}));
    ResManager::Init();
  }
  // The padding sizes have to agree with the manifest: 600 here and 300 for late.ab. They do not
  // depend on the content, so late.ab counts as whole with "new" and with "moved".
  static std::string Far() { return test::ZipBytes({{"Assets/Resources/text/far.txt", "F"}}, 600); }
  static std::string Late(const std::string& text) {
    return test::ZipBytes({{"Assets/Resources/text/both.txt", text}}, 300);
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  // The condition is a Lua expression that has to give the boolean true, since its text is
  // compared. A value such as 200 would never end the wait, hence conditions like "got ~= nil".
  bool StepUntil(const std::string& condition) {
    return test::StepUntil(host.res.engine(), [&] { return Eval(condition) == "true"; });
  }

  // Declared before the host and so destroyed after it: the server is still there while the host
  // shuts down.
  LoopbackHttpServer server;
  test::ScriptHost host;
  LogCapture log;
};

TEST_F(ResourceBindingsTest, ResDictIsLookedUpAndWalkedLikeATableButNotWritten) {
  EXPECT_EQ(Eval("ResManager.resDict['Assets/Resources/text/far.txt'].abFileName"), "far.ab");
  EXPECT_EQ(Eval("ResManager.resDict['Assets/Resources/text/both.txt'].abFileName"), "late.ab");
  EXPECT_EQ(Eval("ResManager.resDict['text/far.txt']"), "nil");  // the key is the full asset name
  EXPECT_EQ(Eval("ResManager.resDict[42]"), "nil");
  // The manifest lists four assets, but both.txt stands there twice and is one entry.
  EXPECT_EQ(Eval("#ResManager.resDict"), "3");
  EXPECT_EQ(Eval("ResManager.resDict == ResManager.resDict"), "true");
  ASSERT_EQ(host.Run(R"(
    walked = {}
    for name, item in pairs(ResManager.resDict) do walked[#walked + 1] = name .. "=" .. item.abFileName end
  )"), "");
  // The walk follows the manifest. When late.ab takes over both.txt, the entry moves to the place
  // of the later bundle: it comes last, although here.ab had listed it before far.txt.
  EXPECT_EQ(Eval("table.concat(walked, ' ')"),
            "Assets/Resources/text/here.txt=here.ab Assets/Resources/text/far.txt=far.ab "
            "Assets/Resources/text/both.txt=late.ab");
  // The short name and the full asset name lead to the same item, not to two equal copies.
  EXPECT_EQ(Eval("ResManager.resDict['Assets/Resources/text/far.txt'] == ResManager.GetResItem('text/far.txt')"), "true");
  EXPECT_NE(host.Run("ResManager.resDict['x'] = 1").find("ResManager.resDict is read-only"), std::string::npos);

  EXPECT_EQ(Eval("ResManager.GetHttpUrl()"), server.Url(""));
  EXPECT_EQ(Eval("ResManager.httpUrl"), server.Url(""));
  ResManager::Reset();  // no content server: absent, not ""
  EXPECT_EQ(Eval("ResManager.GetHttpUrl()"), "nil");
  EXPECT_EQ(Eval("ResManager.httpUrl"), "nil");
  // After a reset the dictionary is empty rather than nil, so script may still measure and walk
  // it.
  EXPECT_EQ(Eval("#ResManager.resDict"), "0");
  EXPECT_EQ(Eval("next(ResManager.resDict)"), "nil");
}

TEST_F(ResourceBindingsTest, TheFieldsAGameWritesReachTheQueueAndTheLoader) {
  // Served with other content than /late.ab, so the loaded text tells which address was used.
  server.Set("/moved/late.ab", Answer{.body = Late("moved")});
  // gsub also returns the number of replacements, which the assignment to a single field drops.
  // The progress and the error flag are given stale values to see what the download makes of them.
  ASSERT_EQ(host.Run(R"(
    late = ResManager.GetResItem("text/both.txt")
    late.abUrl = late.abUrl:gsub("late.ab$", "moved/late.ab")
    late.downloadProgress = 0.5
    late.isDownloadError = true
    ResManager.DownloadResItem(late, function(request) got = request and request.responseCode end)
  )"), "");
  // No frame has run yet, so the value the game wrote is still there although the item is queued.
  EXPECT_EQ(Eval("late.downloadProgress"), "0.5");
  ASSERT_TRUE(StepUntil("got ~= nil"));
  EXPECT_EQ(Eval("got"), "200");
  EXPECT_EQ(server.Hits("/moved/late.ab"), 1);
  EXPECT_EQ(server.Hits("/late.ab"), 0);
  // The finished download marks the file as present and clears the error flag set above, so the
  // Load that follows finds the bundle at once.
  EXPECT_EQ(Eval("late.abFileExists"), "true");
  EXPECT_EQ(Eval("late.isDownloadError"), "false");
  EXPECT_EQ(Eval("ResManager.Load('text/both.txt', 'TextAsset').text"), "moved");

  // A game that put a bundle in place itself says so; the loader then reads it from abFile.
  test::WriteBundle(host.res.persistent() / "mine" / "far.ab", {{"Assets/Resources/text/far.txt", "mine"}});
  // With the flag set and here.ab on the device nothing has to be fetched: the load is over when
  // LoadAsync returns, and no frame is run before r is read.
  ASSERT_EQ(host.Run(R"(
    far = ResManager.GetResItem("text/far.txt")
    far.abFile = far.abFile:gsub("far.ab$", "mine/far.ab")
    far.abFileExists = true
    r = ResManager.LoadAsync("text/far.txt", "TextAsset", function() end, 5)
  )"), "");
  EXPECT_EQ(Eval("r.isLoading"), "false");
  EXPECT_EQ(Eval("r.obj.text"), "mine");
  // The server has a far.ab too, so this shows that the game's own file was taken and not a
  // download.
  EXPECT_EQ(server.Hits("/far.ab"), 0);

  // An assignment to a field reaches the host as object, key and value, so a wrong value is
  // argument 3. In the method call the handler is argument 2.
  const struct {
    const char* code;
    const char* error;
  } bad[] = {
      {"far.abFileExists = 1", "bad argument #3 (boolean expected"},
      {"far.downloadProgress = 'x'", "bad argument #3 (number expected"},
      {"far.abUrl = nil", "bad argument #3 (string expected"},
      {"far.assetBundle = far", "AssetBundle expected, got ResItem"},
      {"far.size = 3", "size"},
      {"ResManager.DownloadResItem(far, 5)", "bad argument #2"},
  };
  // The streamed part is evaluated only when the check fails, so the code is run a second time
  // only then.
  for (const auto& b : bad) EXPECT_NE(host.Run(b.code).find(b.error), std::string::npos) << b.code << ": " << host.Run(b.code);
  // No bundle is the host's own defensive line, not an error in the script.
  EXPECT_EQ(host.Run("ResManager.DownloadResItem(nil, print)"), "");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ResManager.DownloadResItem")) << testing::PrintToString(log.Texts(LogLevel::Error));
}

TEST_F(ResourceBindingsTest, ALoadedBundleIsReadUnloadedAndForgotten) {
  // The item is live: here.assetBundle is nil until the load has opened the bundle, and the same
  // item then gives it.
  ASSERT_EQ(host.Run(R"(
    here = ResManager.GetResItem("text/here.txt")
    before = here.assetBundle
    text = ResManager.Load("text/here.txt", "TextAsset").text
    bundle = here.assetBundle
  )"), "");
  EXPECT_EQ(Eval("before"), "nil");
  EXPECT_EQ(Eval("text"), "H");
  EXPECT_EQ(Eval("bundle.path == here.abFile"), "true");
  // The names come out sorted: here.txt is listed first in the bundle that SetUp writes.
  EXPECT_EQ(Eval("table.concat(bundle:GetAllAssetNames(), ',')"),
            "Assets/Resources/text/both.txt,Assets/Resources/text/here.txt");
  EXPECT_EQ(Eval("bundle:Contains('Assets/Resources/text/here.txt')"), "true");
  // Unlike Load, the bundle itself knows its assets by their full names only.
  EXPECT_EQ(Eval("bundle:Contains('text/here.txt')"), "false");
  ASSERT_EQ(host.Run("ResManager.UnloadByAsset('text/here.txt', false)"), "");
  EXPECT_EQ(Eval("here.assetBundle"), "nil");
  EXPECT_EQ(Eval("#bundle:GetAllAssetNames()"), "0");  // the game's reference sees it closed
  // Neither a bundle that is already unloaded nor an asset that the catalogue lacks is an error.
  ASSERT_EQ(host.Run("ResManager.UnloadByAsset('text/here.txt', true); ResManager.UnloadByAsset('no/such.txt', true)"), "");
  // Loaded again, then let go of by the game without closing it.
  ASSERT_EQ(host.Run("ResManager.Load('text/here.txt', 'TextAsset'); here.assetBundle = nil"), "");
  // The nil written by script has to arrive in the item that C++ sees, as an empty pointer.
  EXPECT_EQ(ResManager::GetResItem("text/here.txt")->assetBundle, nullptr);
  // The second argument has no default; leaving it out is an error.
  EXPECT_NE(host.Run("ResManager.UnloadByAsset('text/here.txt')").find("bad argument #2 (boolean expected"),
            std::string::npos);
}

TEST_F(ResourceBindingsTest, ADownloadWithoutAFileHandsOverTheRequestAndWritesNothing) {
  const std::string url = server.Url("/plain.txt");
  // nil and "" both mean that no file is wanted. The second call differs from the first in its
  // file argument and its timeout, and still shares the download.
  ASSERT_EQ(host.Run("url = '" + url + R"('
    ResManager.Download(url, nil, function(request) text = request.text; code = request.responseCode end)
    ResManager.Download(url, "", function(request) again = request.url end, 30)
  )"), "");
  // Waits for both handlers; counting the hits earlier could miss a second request still to come.
  ASSERT_TRUE(StepUntil("text ~= nil and again ~= nil"));
  EXPECT_EQ(Eval("text"), "plain text");
  // Lua tells the integer 200 from the float 200.0, and script is to get the integer.
  EXPECT_EQ(Eval("math.type(code)"), "integer");
  EXPECT_EQ(Eval("again"), url);
  EXPECT_EQ(server.Hits("/plain.txt"), 1);  // the two joined one entry
  // The folder already has files such as here.ab, so it is searched at every depth for this name
  // instead of being expected empty.
  std::size_t files = 0;
  for (const auto& f : fs::recursive_directory_iterator(host.res.persistent()))
    if (f.is_regular_file() && f.path().filename() == "plain.txt") ++files;
  EXPECT_EQ(files, 0u);

  // With a file: written before its handler runs.
  const std::string file = (host.res.persistent() / "got" / "plain.txt").string();
  // The folder got is not made by the test; the download has to create it.
  ASSERT_EQ(host.Run("ResManager.Download(url, '" + file + "', function() end)"), "");
  // The result is not needed: if the file never appears, the stream below reads as "" and the
  // comparison fails.
  test::StepUntil(host.res.engine(), [&] { return fs::exists(file); });
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "plain text");

  // Lua's own functions would take 42 as a string; here it is refused. A missing handler is an
  // error even though the file may be nil, and 1.5 is refused rather than cut to 1. Each case has
  // one wrong argument, the first one that does not fit.
  const struct {
    const char* code;
    const char* error;
  } bad[] = {
      {"ResManager.Download(42, nil, nil)", "bad argument #1 (string expected"},
      {"ResManager.Download(url, 5, nil)", "bad argument #2 (string expected"},
      {"ResManager.Download(url, nil, 'f')", "bad argument #3"},
      {"ResManager.Download(url, nil, nil)", "bad argument #3 (function expected, got nil)"},
      {"ResManager.Download(url, nil, print, 1.5)", "bad argument #4 (integer expected"},
  };
  for (const auto& b : bad) EXPECT_NE(host.Run(b.code).find(b.error), std::string::npos) << b.code << ": " << host.Run(b.code);
}

TEST_F(ResourceBindingsTest, AnAbortedAttemptIsStartedAgainAndItsHandlerHearsOnce) {
  // The answers are given in turn. The delay keeps the first request open long enough to be
  // aborted; the second request then gets the real bundle.
  server.Set("/far.ab", std::vector<Answer>{Answer{.body = "slow", .delay = std::chrono::milliseconds(800)},
                                            Answer{.body = Far()}});
  ASSERT_EQ(host.Run(R"(
    far = ResManager.GetResItem("text/far.txt")
    calls = 0
    ResManager.DownloadResItem(far, function(request) calls = calls + 1; ok = request ~= nil end)
    ResManager.AbortDownloadByResItem(ResManager.GetResItem("text/here.txt"))  -- nothing queued for it
  )"), "");
  ASSERT_TRUE(test::StepUntil(host.res.engine(), [&] { return server.Hits("/far.ab") == 1; }));  // it is out
  // Ends the attempt but not the entry in the queue, which is asked for again without a new call
  // from script.
  ASSERT_EQ(host.Run("ResManager.AbortDownloadByResItem(far)"), "");
  ASSERT_TRUE(StepUntil("calls > 0"));
  // An aborted attempt does not report to the handler. It runs once, with the request of the
  // attempt that succeeded.
  EXPECT_EQ(Eval("calls"), "1");
  EXPECT_EQ(Eval("ok"), "true");
  EXPECT_EQ(server.Hits("/far.ab"), 2);
  EXPECT_NE(host.Run("ResManager.AbortDownloadByResItem('far')").find("ResItem expected, got string"),
            std::string::npos);
}

TEST_F(ResourceBindingsTest, ProgressReachesOneWhenTheLoadEndsWithoutUpdateProgress) {
  // The handler reads the global r, which is set only once LoadAsync has returned. That works
  // because far.ab has to be downloaded first, so the handler runs in a later frame. The format
  // %.0f prints the byte counts alike whether they are integers or floats.
  ASSERT_EQ(host.Run(R"(
    seen = {}
    r = ResManager.LoadAsync("text/far.txt", "TextAsset", function(asset)
      seen[#seen + 1] = string.format("%s %.0f/%.0f %.2f", asset.text, r.bytesLoaded, r.bytesTotal, r.progress)
    end, 10)
    start = string.format("%.0f/%.0f %.2f %s", r.bytesLoaded, r.bytesTotal, r.progress, tostring(r.isLoading))
    game = ResManager.LoadAbForGame()
  )"), "");
  EXPECT_EQ(Eval("start"), "0/600 0.00 true");  // only far.ab: its dependency here.ab is on the device
  EXPECT_EQ(Eval("game.isLoading"), "false");     // every bundle of a level below 3 is here
  EXPECT_EQ(Eval("game.obj"), "true");
  EXPECT_EQ(Eval("type(game.obj)"), "boolean");
  ASSERT_TRUE(StepUntil("not r.isLoading"));
  // A single entry in seen also shows that the handler ran once.
  EXPECT_EQ(Eval("table.concat(seen, ';')"), "F 600/600 1.00");  // up to date as the handler runs
  EXPECT_EQ(Eval("r.obj.text"), "F");
  // Eval takes an expression, so the method call is wrapped in a function that is called on the
  // spot. Updating after the end leaves the progress at 1.
  EXPECT_EQ(Eval("(function() r:UpdateProgress() return r.progress end)()"), "1.0");
}

}  // namespace
}  // namespace hatchway
