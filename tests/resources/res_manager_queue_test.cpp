/*
 * Exercises ResManager's download queue: joining requests by URL, the limit of five at once, three
 * attempts for each entry, time-outs, aborts, and what becomes of files and handlers. Download and
 * DownloadResItem add to the static downloadItemList, Init starts the passes over it, and each
 * engine step runs another until finished entries have left the list. Tests therefore queue work,
 * call Init once, step until the list is empty, then compare server hits, written files, catalogue
 * flags and the handler calls gathered by Calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/web_request.h"
#include "platform/storage/atomic_file.h"
#include "resources/res_manager.h"
#include "support/eventually.h"
#include "support/loopback_http_server.h"
#include "support/res_engine.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Answer = LoopbackHttpServer::Answer;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing file fails a comparison with expected content.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The list has no index access, so this walks from its start. Positions shift down when an earlier
// entry finishes, and the index must be below the list's size.
DownloadItem& Entry(std::size_t i) { return **std::next(ResManager::downloadItemList.begin(), static_cast<long>(i)); }

// Records what handlers receive, in call order.
struct Calls {
  std::vector<std::pair<std::string, ObjectPtr>> got;
  // The handler keeps a pointer to this object and its own copy of the name, so Calls must stay
  // where it is for as long as the handler may run.
  ResLoadedHandler Handler(std::string name) {
    return ResLoadedHandler::From([this, name](ObjectPtr obj) { got.emplace_back(name, std::move(obj)); });
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& g : got) names.push_back(g.first);
    return names;
  }
};

class QueueTest : public ::testing::Test {
 protected:
  std::string File(const std::string& rel) const { return ResManager::GetPersistentPath(rel); }
  bool StepUntil(const std::function<bool()>& done) { return test::StepUntil(res.engine(), done, 0.016f); }
  // Entries leave the list only when they are done, failed ones included, so an empty list means
  // that nothing is left to wait for. It does not mean success.
  bool StepUntilEmpty() { return StepUntil([] { return ResManager::downloadItemList.empty(); });
  }
  // Catalogue of bundles served by the test server, each of size bytes.
  void Catalogue(const std::vector<std::string>& files, int size = 1) {
    std::vector<std::string> lines;
    for (const auto& f : files) {
      // The same five strings for each bundle as PrepareForAb takes everywhere: file, assets,
      // size, level, dependencies. The size is stated, not measured; the default of 1 fits
      // one-letter bodies such as "A".
      lines.insert(lines.end(), {f, "Assets/Resources/" + f + ".txt", std::to_string(size), "0", ""});
    }
    ASSERT_TRUE(ResManager::PrepareForAb(server.Url(""), lines, {}));
  }

  LoopbackHttpServer server;
  test::ResEngine res;
  LogCapture log;
  Calls calls;
};

TEST_F(QueueTest, OneUrlForTwoFilesIsFetchedOnceAndEachFilesHandlersRunRightAfterItIsWritten) {
  server.Set("/a", Answer{.body = "bytes of a"});
  const std::string first = File("one/a.bin");
  const std::string second = File("two/deeper/a.bin");
  // Notes which of the two files exist at the moment of the call, which turns the order of writing
  // and calling into text that can be compared.
  auto seen = [&](const std::string& name) {
    return ResLoadedHandler::From([&, name](ObjectPtr obj) {
      calls.got.emplace_back(name + (fs::exists(first) ? " first" : "") + (fs::exists(second) ? " second" : ""), obj);
    });
  };
  ResManager::Download(server.Url("/a"), first, seen("1a"), -1);
  ResManager::Download(server.Url("/a"), second, seen("2"), -1);
  ResManager::Download(server.Url("/a"), first, seen("1b"), -1);
  // A request without a handler joins the entry too and must leave no empty call behind.
  ResManager::Download(server.Url("/a"), first, nullptr, -1);
  EXPECT_EQ(ResManager::downloadItemList.size(), 1u);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_EQ(server.Hits("/a"), 1);
  EXPECT_EQ(Read(first), "bytes of a");
  EXPECT_EQ(Read(second), "bytes of a");
  // Handlers are grouped by file, not by order of registration: "1b" was added after "2" but runs
  // before it. Neither of the first two sees the second file, so that one is written only after
  // the first file's handlers are through.
  EXPECT_EQ(calls.Names(), (std::vector<std::string>{"1a first", "1b first", "2 first second"}));
  auto request = std::dynamic_pointer_cast<WebRequest>(calls.got[0].second);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->text(), "bytes of a");
  for (const auto& g : calls.got) EXPECT_EQ(g.second, calls.got[0].second);  // the same request object
}

TEST_F(QueueTest, AnEmptyFileWritesNothingAndAHandlerRegisteredTwiceIsCalledTwice) {
  server.Set("/m", Answer{.body = "manifest"});
  // One handler object is passed twice on purpose, to show that equal handlers are not merged.
  auto handler = calls.Handler("h");
  ResManager::Download(server.Url("/m"), "", handler, -1);
  ResManager::Download(server.Url("/m"), "", handler, -1);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  ASSERT_EQ(calls.Names(), (std::vector<std::string>{"h", "h"}));
  EXPECT_NE(calls.got[0].second, nullptr);
  // Not even the persistent folder is created when no file is asked for.
  EXPECT_FALSE(fs::exists(res.persistent()));
}

TEST_F(QueueTest, SixUrlsAtOnceRunFiveAndStartTheSixthInThePassThatSeesOneFinish) {
  // Only /f2 answers at once. The others wait three seconds, so exactly one slot comes free while
  // the test looks.
  for (int i = 0; i < 6; ++i) server.Set("/f" + std::to_string(i), Answer{.body = "x", .delay = i == 2 ? 0ms : 3000ms});
  for (int i = 0; i < 6; ++i) ResManager::Download(server.Url("/f" + std::to_string(i)), "", calls.Handler("f"), -1);
  ResManager::Init();  // the first pass runs here
  for (int i = 0; i < 5; ++i) EXPECT_NE(Entry(i).request, nullptr) << i;
  EXPECT_EQ(Entry(5).request, nullptr);
  // Waits for the request without stepping the engine, so the list still holds all six entries and
  // the single step below has to do both jobs: remove the finished one and start the next.
  ASSERT_TRUE(test::WaitDone(Entry(2).request));
  res.Step();
  ASSERT_EQ(ResManager::downloadItemList.size(), 5u);
  // With /f2 gone the sixth entry has moved from position 5 to 4.
  EXPECT_EQ(Entry(4).url, server.Url("/f5"));
  EXPECT_NE(Entry(4).request, nullptr);
  EXPECT_EQ(calls.got.size(), 1u);
}

TEST_F(QueueTest, ThreeFailedAttemptsGiveEveryHandlerNullOnce) {
  Catalogue({"a.ab"});
  server.Set("/a.ab", Answer{.status = 500});
  const auto bundle = ResManager::resItemList[0];
  // Starts as true, so that false afterwards proves the handler ran and saw the flag still unset.
  bool errorInHandler = true;
  ResManager::DownloadResItem(bundle, ResLoadedHandler::From([&](ObjectPtr obj) {
    errorInHandler = bundle->isDownloadError;
    calls.got.emplace_back("a", obj);
  }));
  // Same URL, so this joins the bundle's entry, and its handler shares the outcome of the three
  // attempts.
  ResManager::Download(bundle->abUrl, "", calls.Handler("b"), -1);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_EQ(server.Hits("/a.ab"), 3);
  EXPECT_EQ(calls.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(calls.got[0].second, nullptr);
  EXPECT_EQ(calls.got[1].second, nullptr);
  EXPECT_FALSE(errorInHandler);  // set only after the handlers ran
  EXPECT_TRUE(bundle->isDownloadError);
  EXPECT_FALSE(bundle->abFileExists);
  EXPECT_FALSE(fs::exists(bundle->abFile));
}

TEST_F(QueueTest, FailingTwiceThenSucceedingCallsTheHandlerOnceWithTheThirdRequest) {
  Catalogue({"a.ab"}, 5);
  // Answers are given in order, one for each request: two different failures, then a body of 5
  // bytes, the size given to the catalogue.
  server.Set("/a.ab", std::vector<Answer>{{.status = 503}, {.status = 404}, {.body = "third"}});
  const auto bundle = ResManager::resItemList[0];
  ResManager::DownloadResItem(bundle, calls.Handler("a"));
  ResManager::Init();
  // Keeping the pointers holds the earlier requests in memory, so a new one cannot get an old
  // address and be mistaken for it.
  std::vector<WebRequestPtr> attempts;
  ASSERT_TRUE(StepUntil([&] {
    if (!ResManager::downloadItemList.empty()) {
      // Every attempt has a request of its own. Each step compares the entry's current one with
      // the last seen and stores it when it differs.
      auto& r = Entry(0).request;
      if (r && (attempts.empty() || attempts.back() != r)) attempts.push_back(r);
    }
    return ResManager::downloadItemList.empty();
  }));
  ASSERT_EQ(attempts.size(), 3u);
  ASSERT_EQ(calls.got.size(), 1u);
  EXPECT_EQ(calls.got[0].second, attempts[2]);
  EXPECT_EQ(Read(bundle->abFile), "third");
  EXPECT_TRUE(bundle->abFileExists);
  EXPECT_FALSE(bundle->isDownloadError);
}

TEST_F(QueueTest, TimeOutsBelowOneMeanFifteenSecondsAndTheFirstOneOfAUrlHolds) {
  // Pairs of the time-out given and the one expected. There are five because five downloads run at
  // once: a sixth would still have no request when the loop below reads it.
  const std::vector<std::pair<int, int>> cases = {{-1, 15}, {0, 15}, {-7, 15}, {1, 1}, {30, 30}};
  server.Set("/slow", Answer{.body = "x", .delay = 3000ms});
  for (const auto& [given, _] : cases) {
    // The query makes each URL different, so the cases do not join into one entry.
    ResManager::Download(server.Url("/slow?t=" + std::to_string(given)), "", nullptr, given);
  }
  // Joins the entry that was given 30, and its own 5 is dropped. The list therefore stays at five,
  // and the last case still expects 30.
  ResManager::Download(server.Url("/slow?t=30"), "", nullptr, 5);
  ResManager::Init();
  ASSERT_EQ(ResManager::downloadItemList.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    ASSERT_NE(Entry(i).request, nullptr);
    EXPECT_EQ(Entry(i).request->timeout, cases[i].second);
  }
}

TEST_F(QueueTest, OnlyAnAbFileOfTheCatalogueIsMarkedPresent) {
  Catalogue({"a.ab", "data.bin"});
  server.Set("/a.ab", Answer{.body = "A"});
  server.Set("/data.bin", Answer{.body = "D"});
  const auto a = ResManager::resItemList[0];
  const auto data = ResManager::resItemList[1];
  ResManager::Download(a->abUrl, File("copy/a.ab"), nullptr, -1);  // not its abFile
  // This one does go to its own abFile, yet it is not marked below: being in the catalogue is not
  // enough for a file that is no .ab.
  ResManager::DownloadResItem(data, nullptr);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_EQ(Read(File("copy/a.ab")), "A");
  EXPECT_FALSE(a->abFileExists);
  EXPECT_EQ(Read(data->abFile), "D");
  EXPECT_FALSE(data->abFileExists);
  // The earlier entry for this URL has left the list, so this is a new fetch, now to the path that
  // counts.
  ResManager::DownloadResItem(a, nullptr);
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_TRUE(a->abFileExists);
}

// The same bytes from a mirror are still not the bundle's download: only its own entry marks it,
// and another URL's body over its file takes it out.
TEST_F(QueueTest, OnlyTheBundlesOwnDownloadMarksItPresent) {
  Catalogue({"a.ab"});
  server.Set("/a.ab", Answer{.body = "A"});
  server.Set("/mirror/a.ab", Answer{.body = "A"});
  const auto a = ResManager::resItemList[0];
  // Init may also run before anything is queued; later passes pick up what is added.
  ResManager::Init();
  // Right path and right bytes, but from another URL.
  ResManager::Download(server.Url("/mirror/a.ab"), a->abFile, nullptr, -1);
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_EQ(Read(a->abFile), "A");
  EXPECT_FALSE(a->abFileExists);
  ResManager::DownloadResItem(a, nullptr);
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_TRUE(a->abFileExists);
  ResManager::Download(server.Url("/mirror/a.ab"), a->abFile, nullptr, -1);
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_FALSE(a->abFileExists);
}

TEST_F(QueueTest, AFileThatCannotBeWrittenFailsItsHandlersAndTheQueueGoesOn) {
  Catalogue({"blocked/a.ab"});
  server.Set("/blocked/a.ab", Answer{.body = "A"});
  server.Set("/next", Answer{.body = "N"});
  fs::create_directories(res.persistent());
  // A plain file holds the name that the bundle's folder needs, so the folder cannot be made and
  // the write fails although the download succeeds.
  std::ofstream(res.persistent() / "blocked") << "a file where a folder should be";
  const auto bundle = ResManager::resItemList[0];
  ResManager::DownloadResItem(bundle, calls.Handler("bundle"));
  // Joins the same entry without asking for a file. It has nothing to write, so it gets the
  // request while the bundle's handler gets null: failure is decided file by file.
  ResManager::Download(bundle->abUrl, "", calls.Handler("no file"), -1);
  ResManager::Download(server.Url("/next"), File("next.bin"), calls.Handler("next"), -1);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  ASSERT_EQ(calls.got.size(), 3u);
  for (const auto& [name, obj] : calls.got) EXPECT_EQ(obj == nullptr, name == "bundle") << name;
  EXPECT_FALSE(bundle->abFileExists);
  // A failed write counts as a download error, even though the server answered properly.
  EXPECT_TRUE(bundle->isDownloadError);
  EXPECT_EQ(Read(File("next.bin")), "N");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪DownloadItem.ExecuteHandler cannot write " + bundle->abFile));
}

TEST_F(QueueTest, AThrowingHandlerIsLoggedAndTheOthersAndTheQueueStillRun) {
  server.Set("/a", Answer{.body = "A"});
  // The delay keeps this download running while the other entry's handler throws, so its later end
  // shows that the queue survived.
  server.Set("/b", Answer{.body = "B", .delay = 200ms});
  ResManager::Download(server.Url("/a"), "", ResLoadedHandler::From([](ObjectPtr) { throw std::runtime_error("boom"); }), -1);
  ResManager::Download(server.Url("/a"), "", calls.Handler("a"), -1);
  ResManager::Download(server.Url("/b"), "", calls.Handler("b"), -1);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_EQ(calls.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪DownloadItem.ExecuteHandler handler failed: boom"));
}

TEST_F(QueueTest, ADownloadOfTheSameUrlFromItsOwnHandlerFetchesItAgain) {
  server.Set("/a", Answer{.body = "A"});
  ResManager::Download(server.Url("/a"), "", ResLoadedHandler::From([&](ObjectPtr obj) {
    calls.got.emplace_back("first", obj);
    // While its handlers run, the entry no longer takes new requests for its URL. The call makes a
    // second entry, hence two hits, and its handler is not lost with the first.
    ResManager::Download(server.Url("/a"), File("again.bin"), calls.Handler("again"), -1);
  }), -1);
  ResManager::Init();
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_EQ(calls.Names(), (std::vector<std::string>{"first", "again"}));
  EXPECT_EQ(server.Hits("/a"), 2);
  EXPECT_EQ(Read(File("again.bin")), "A");
}

TEST_F(QueueTest, AbortFailsTheRunningAttemptAndKeepsLaterRequestsOutOfTheEntry) {
  Catalogue({"a.ab", "b.ab"});
  // The first answer is slow enough to be aborted. The last one repeats, so the retry and the new
  // entry both get "A".
  server.Set("/a.ab", std::vector<Answer>{{.body = "S", .delay = 3000ms}, {.body = "A"}});
  server.Set("/b.ab", Answer{.body = "B"});
  const auto a = ResManager::resItemList[0];
  const auto b = ResManager::resItemList[1];
  ResManager::DownloadResItem(a, calls.Handler("a"));
  ResManager::Init();
  // Kept here because the entry replaces its request when it tries again.
  const WebRequestPtr first = Entry(0).request;
  // The abort must hit an attempt that has reached the server; otherwise the slow answer would be
  // left over for the retry.
  ASSERT_TRUE(test::Eventually([&] { return server.Hits("/a.ab") > 0; }));
  ResManager::AbortDownloadByResItem(a);
  EXPECT_TRUE(Entry(0).isAbort);
  // One second is well below the three of the answer's delay, so being done in that time can only
  // be the work of the abort.
  ASSERT_TRUE(test::WaitDone(first, std::chrono::seconds(1)));
  EXPECT_EQ(first->result(), WebRequestResult::ConnectionError);
  // A later request for the URL does not join the aborted entry.
  ResManager::DownloadResItem(a, calls.Handler("a again"));
  EXPECT_EQ(ResManager::downloadItemList.size(), 2u);
  ASSERT_TRUE(StepUntilEmpty());
  // The abort cost the first entry one attempt; its retry and the new entry both succeed.
  auto names = calls.Names();
  // Which of the two entries finishes first is not fixed, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a again"}));
  for (const auto& g : calls.got) EXPECT_NE(g.second, nullptr);
  // One aborted attempt, its retry and the new entry's fetch.
  EXPECT_EQ(server.Hits("/a.ab"), 3);
  EXPECT_EQ(Read(a->abFile), "A");

  // An entry that has not started yet is only flagged: it still runs.
  ResManager::DownloadResItem(b, nullptr);
  ResManager::AbortDownloadByResItem(b);
  EXPECT_TRUE(Entry(0).isAbort);
  EXPECT_EQ(Entry(0).request, nullptr);
  ASSERT_TRUE(StepUntilEmpty());
  EXPECT_TRUE(b->abFileExists);
  EXPECT_EQ(server.Hits("/b.ab"), 1);
}

struct FirstFileCase {
  const char* what;
  // Gets the path after the file is written and may leave it changed, moved or gone.
  std::function<void(const std::string& first)> handler;  // what the first file's handler does to it
};

TEST_F(QueueTest, EveryFileAndEveryHandlerGetTheRequestsOwnBodyWhateverAHandlerDoesToTheFirstFile) {
  const std::string body(300 * 1024, 'b');
  server.Set("/a", Answer{.body = body});
  const std::string first = File("one/a.bin");
  const std::string second = File("two/a.bin");
  // Moving and removing take the file from its path, rewriting changes the content of the existing
  // file, and replacing puts other content there. A body that was read back from the first file
  // would differ in at least one of them.
  const FirstFileCase cases[] = {
      {"moves it", [](const std::string& f) { fs::rename(f, f + ".moved"); }},
      {"rewrites it in place", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "the handler's"; }},
      {"replaces it", [](const std::string& f) { WriteFileAtomic(f, std::vector<std::uint8_t>(10, 'r')); }},
      {"removes it", [](const std::string& f) { fs::remove(f); }},
  };
  // Called once, outside the loop, as a repeated Init only logs a warning.
  ResManager::Init();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> seen;
    ResManager::Download(server.Url("/a"), first, ResLoadedHandler::From([&](ObjectPtr obj) {
      // The file is altered before the body is read, so text() cannot be right by reading the file
      // in time.
      c.handler(first);
      seen.push_back(std::static_pointer_cast<WebRequest>(obj)->text());
    }), -1);
    // Runs after the first file's handler has done its damage, so neither this body nor the second
    // file may be taken from the first file.
    ResManager::Download(server.Url("/a"), second, ResLoadedHandler::From([&](ObjectPtr obj) {
      seen.push_back(std::static_pointer_cast<WebRequest>(obj)->text());
    }), -1);
    // Ends each case before the next begins. Otherwise the same URL would join the running entry,
    // and its handlers would refer to a list that has gone out of scope.
    ASSERT_TRUE(StepUntilEmpty());
    ASSERT_EQ(seen.size(), 2u);
    // Compared whole, reported by size: the body is large.
    EXPECT_TRUE(seen[0] == body) << seen[0].size() << " bytes, starting " << seen[0].substr(0, 20);
    EXPECT_TRUE(seen[1] == body) << seen[1].size() << " bytes, starting " << seen[1].substr(0, 20);
    const std::string written = Read(second);
    EXPECT_TRUE(written == body) << written.size() << " bytes, starting " << written.substr(0, 20);
  }
}

TEST_F(QueueTest, ARequestKeptByAHandlerStillReadsItsOwnBodyAfterALaterDownloadToTheSamePath) {
  server.Set("/v", std::vector<Answer>{{.body = "first version"}, {.body = "second version"}});
  const std::string file = File("manifest.dat");
  ResManager::Init();
  for (int round = 0; round < 2; ++round) {
    ResManager::Download(server.Url("/v"), file, calls.Handler("v"), -1);
    // Emptying the queue between rounds makes two separate fetches; queued together they would
    // join and the second answer would never be asked for.
    ASSERT_TRUE(StepUntilEmpty());
  }
  ASSERT_EQ(calls.got.size(), 2u);
  EXPECT_EQ(Read(file), "second version");
  // The file now holds the second body, so the older request must keep its bytes apart from the
  // path it was saved to.
  EXPECT_EQ(std::static_pointer_cast<WebRequest>(calls.got[0].second)->text(), "first version");
  EXPECT_EQ(std::static_pointer_cast<WebRequest>(calls.got[1].second)->text(), "second version");
}

// The repeated call neither throws nor fails the test; the warning is its one checked effect.
TEST_F(QueueTest, ASecondInitOnlyWarns) {
  ResManager::Init();
  ResManager::Init();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ResManager不允许重复执行初始化"));
}

}  // namespace
}  // namespace hatchway
