/*
 * Drives HttpClient over real loopback connections against LoopbackHttpServer, which gives the
 * answer set for each path, including delayed, piecemeal, cut and chunked ones. A test sets an
 * answer, gets a request from the client, sets its options, sends it, polls until isDone and then
 * reads the result. Options such as timeout, maxBytes and WriteBodyTo are set before
 * SendWebRequest. The first tests keep bodies in memory and cover errors, progress, aborting,
 * connection reuse and lifetimes. The later ones write bodies to files, where CommitBodyFile puts
 * the finished file in place, and limit the length of a body.
 */
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "platform/net/file_url.h"
#include "support/eventually.h"
#include "support/file_size_limit.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using namespace std::chrono_literals;
using Answer = LoopbackHttpServer::Answer;
using Bytes = std::vector<std::uint8_t>;

// Polls like the frame loop does: bounded, never blocking on the network.
bool WaitDone(const WebRequestPtr& req) {
  return test::Eventually([&] { return req->isDone(); }, 10s, 1ms);
}

// The same length and seed give the same bytes, so a test can build the expected body again
// instead of keeping it. The bytes include zeros and line ends, which shows any handling of a body
// as text.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// gtest builds a new fixture for each test, so hits and connections are counted from zero.
class HttpClientTest : public ::testing::Test {
 protected:
  // Returns as soon as the request is sent, for tests that act while it is running.
  WebRequestPtr Send(const std::string& url, int timeout = 0) {
    auto req = http.Get(url);
    req->timeout = timeout;
    req->SendWebRequest();
    return req;
  }
  // A request that does not finish in time is recorded as a failure but still returned, so the
  // checks of the caller run on it as well.
  WebRequestPtr Fetch(const std::string& url, int timeout = 0) {
    auto req = Send(url, timeout);
    EXPECT_TRUE(WaitDone(req)) << url;
    return req;
  }

  LoopbackHttpServer server;  // declared first: the client goes first, closing its connections
  HttpClient http;
};

TEST_F(HttpClientTest, DeliversTheBodyByteForByte) {
  // The length 5 is needed because the literal begins with a zero byte, at which a plain C string
  // would end.
  const std::string body = RandomBytes(3 << 20, 1) + std::string("\0tail", 5);
  server.Set("/bundle.ab", {.body = body});
  server.Set("/hello.txt", {.body = "héllo\r\nwörld"});

  auto req = http.Get(server.Url("/bundle.ab"));
  EXPECT_FALSE(req->isDone());
  // InProgress is also the result of a request not sent yet, so it does not show that anything is
  // on the wire.
  EXPECT_EQ(req->result(), WebRequestResult::InProgress);
  req->SendWebRequest();
  ASSERT_TRUE(WaitDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->data(), ToBytes(body));
  EXPECT_EQ(req->downloadedBytes(), body.size());
  EXPECT_EQ(req->downloadProgress(), 1.0f);

  EXPECT_EQ(Fetch(server.Url("/hello.txt"))->text(), "héllo\r\nwörld");
}

// The exchange itself worked, so the body of the error page and the code stay readable; only the
// result and the error text mark the failure.
TEST_F(HttpClientTest, ErrorStatusIsAProtocolErrorWithItsCode) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    server.Set("/status", {.status = status, .body = "went wrong"});
    auto req = Fetch(server.Url("/status"));
    EXPECT_EQ(req->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(req->responseCode(), status);
    EXPECT_NE(req->error(), "");
    EXPECT_EQ(req->text(), "went wrong");
  }
  EXPECT_EQ(Fetch(server.Url("/nowhere"))->responseCode(), 404);
}

TEST_F(HttpClientTest, FollowsRedirects) {
  server.Set("/old", {.status = 301, .headers = {{"Location", server.Url("/new")}}});
  server.Set("/new", {.body = "moved"});
  auto req = Fetch(server.Url("/old"));
  EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
  EXPECT_EQ(req->text(), "moved");
}

// Whatever keeps the whole body from arriving must never look like a success.
TEST_F(HttpClientTest, FailedTransfersAreConnectionErrors) {
  test::TempDir dir;
  const auto secret = dir.Write("secret.txt", "local secret");
  const std::string body = RandomBytes(200000, 2);
  struct Case {
    const char* name;
    Answer answer;
    int timeout;
  };
  // The second case sends 200000 bytes as ten pieces 300 ms apart, about 3 s in all. It must fail
  // at 1 s although data keeps coming, so the time-out covers the whole transfer and not just
  // silence. The endless redirect points back at the path the loop below sets for each case.
  const Case cases[] = {
      {"answer later than the time-out", {.body = "late", .delay = 5s}, 1},
      {"body still arriving at the time-out",
       {.body = body, .pieceSize = 20000, .pause = 300ms},
       1},
      {"shorter than its Content-Length", {.body = body, .cutAfter = 70000}, 0},
      {"chunked body cut off", {.body = body, .pieceSize = 20000, .cutAfter = 60000, .chunked = true}, 0},
      {"endless redirects", {.status = 302, .headers = {{"Location", "/case"}}}, 0},
      {"redirect into local files",
       {.status = 302, .headers = {{"Location", ToRequestUrl(secret.string())}}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("/case", c.answer);
    auto req = Fetch(server.Url("/case"), c.timeout);
    EXPECT_EQ(req->result(), WebRequestResult::ConnectionError) << ToString(req->result());
    EXPECT_NE(req->error(), "");
    // Matters for the redirect to a file URL: following it would put the content of that file into
    // the body.
    EXPECT_EQ(req->text().find("local secret"), std::string::npos);
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
  // A bound socket that does not listen: connecting to its port is refused, and no one else
  // can take the port meanwhile.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The address was bound with port 0, so the system picked a free port, and getsockname tells
  // which one.
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  auto req = Fetch("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x");
  ::close(fd);
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  // No HTTP answer came, so there is no status to report.
  EXPECT_EQ(req->responseCode(), 0);
}

// The folder name has a space in it, so the path must survive being turned into a URL and back.
TEST_F(HttpClientTest, ReadsLocalFilesThroughFileUrls) {
  test::TempDir dir;
  const std::string content = RandomBytes(100000, 3);
  const auto file = dir.Write("package data/http.dat", content);

  auto present = Fetch(ToRequestUrl(file.string()));
  EXPECT_EQ(present->result(), WebRequestResult::Success) << present->error();
  EXPECT_EQ(present->data(), ToBytes(content));

  auto missing = Fetch(ToRequestUrl((dir / "package data/manifest_version.dat").string()));
  EXPECT_EQ(missing->result(), WebRequestResult::ConnectionError);
  EXPECT_NE(missing->error(), "");

  // A relative path is taken from the current folder, as a user gives it on a command line.
  const auto cwd = std::filesystem::current_path();
  // The current folder belongs to the whole process. It changes only around this fetch, which has
  // finished before the old folder is restored.
  std::filesystem::current_path(dir.path());
  auto relative = Fetch(ToRequestUrl("package data/http.dat"));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(relative->result(), WebRequestResult::Success) << relative->error();
  EXPECT_EQ(relative->data(), ToBytes(content));
}

TEST_F(HttpClientTest, ReportsProgressWhileASlowBodyArrives) {
  const std::string body = RandomBytes(2 << 20, 4);
  // 2 MiB in pieces of 64 KiB make 32 pieces, and with 15 ms between them the transfer takes about
  // half a second, long enough for polls to see values between 0 and 1.
  server.Set("/slow.ab", {.body = body, .pieceSize = 64 << 10, .pause = 15ms});
  auto req = Send(server.Url("/slow.ab"));
  std::vector<float> seen;
  ASSERT_TRUE(test::Eventually([&] {
    // Progress is recorded only while the request is running, so the final 1.0 is checked
    // separately below.
    if (req->isDone()) return true;
    seen.push_back(req->downloadProgress());
    return false;
  }));
  EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(seen.front(), 0.0f);
  EXPECT_LE(seen.back(), 1.0f);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }));
  EXPECT_EQ(req->downloadProgress(), 1.0f);
  EXPECT_EQ(req->data(), ToBytes(body));
}

TEST_F(HttpClientTest, AbortEndsARunningRequestAtOnce) {
  // 64 pieces at 20 ms each last over a second, so the abort after the first bytes comes well
  // before the end.
  server.Set("/slow.ab", {.body = RandomBytes(1 << 20, 5), .pieceSize = 16 << 10, .pause = 20ms});
  auto req = Send(server.Url("/slow.ab"));
  ASSERT_TRUE(test::Eventually([&] { return req->downloadedBytes() > 0; }));
  req->Abort();
  // Checked without polling: Abort itself must complete the request.
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_NE(req->error(), "");
  // The network thread has let go of the body: it no longer grows.
  const auto kept = req->data().size();
  // If the transfer were still running, about five more pieces would arrive in this time and the
  // size would change.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(req->data().size(), kept);
  EXPECT_LT(kept, std::size_t{1} << 20);

  server.Set("/small", {.body = "done"});
  auto finished = Fetch(server.Url("/small"));
  // Aborting a finished request must change neither its result nor its body.
  finished->Abort();
  EXPECT_EQ(finished->result(), WebRequestResult::Success);
  EXPECT_EQ(finished->text(), "done");
}

TEST_F(HttpClientTest, RunsManyRequestsAtOnce) {
  constexpr int kCount = 40;
  std::vector<WebRequestPtr> reqs;
  for (int i = 0; i < kCount; ++i) {
    const auto path = "/b" + std::to_string(i) + ".ab";
    // Each path has its own length and seed, so a body handed to the wrong request would be
    // noticed. The delay keeps the requests open side by side.
    server.Set(path, {.body = RandomBytes(50000 + i, 100 + i), .delay = 100ms});
    reqs.push_back(Send(server.Url(path)));
  }
  ASSERT_TRUE(test::Eventually([&] {
    return std::all_of(reqs.begin(), reqs.end(), [](const auto& r) { return r->isDone(); });
  }));
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reqs[i]->result(), WebRequestResult::Success) << reqs[i]->error();
    EXPECT_EQ(reqs[i]->data(), ToBytes(RandomBytes(50000 + i, 100 + i)));
    EXPECT_EQ(server.Hits("/b" + std::to_string(i) + ".ab"), 1);
  }
}

TEST_F(HttpClientTest, KeepsConnectionsAliveBetweenRequests) {
  server.Set("/v", {.body = "1.0"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch(server.Url("/v"))->text(), "1.0");
  // Each fetch ends before the next begins, so one connection can serve all three.
  EXPECT_EQ(server.Connections(), 1);

  // Rounds of five at once, as the download queue runs them, need five connections in all.
  server.Set("/b.ab", {.body = RandomBytes(100000, 6), .delay = 50ms});
  // The delay keeps the five requests of a round overlapping, so they cannot share one connection.
  // The connection left from the first part counts among the five, and later rounds must find
  // theirs again.
  for (int round = 0; round < 3; ++round) {
    std::vector<WebRequestPtr> reqs;
    for (int i = 0; i < 5; ++i) reqs.push_back(Send(server.Url("/b.ab")));
    for (const auto& req : reqs) {
      ASSERT_TRUE(WaitDone(req));
      EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
    }
  }
  EXPECT_EQ(server.Hits("/b.ab"), 15);
  EXPECT_LE(server.Connections(), 5);
}

// The second call must be ignored and not start another transfer for the same request.
TEST_F(HttpClientTest, SendingTwiceSendsOnce) {
  server.Set("/once", {.body = "x"});
  auto req = http.Get(server.Url("/once"));
  req->SendWebRequest();
  req->SendWebRequest();
  ASSERT_TRUE(WaitDone(req));
  EXPECT_EQ(server.Hits("/once"), 1);
}

TEST_F(HttpClientTest, DroppingARunningRequestLeavesTheClientWorking) {
  server.Set("/hang", {.body = "late", .delay = 5s});
  server.Set("/ok", {.body = "ok"});
  // Drops the test's handle while the server still holds back its answer. The next fetch shows
  // that the client goes on working without it.
  Send(server.Url("/hang")).reset();
  EXPECT_EQ(Fetch(server.Url("/ok"))->text(), "ok");
}

// A request can be held longer than its client. Destroying the client must finish the one that is
// running, and sending the other afterwards must fail at once, with no client left to complete it.
// Neither is polled, so both have to be done by the time the call returns.
TEST(HttpClientLifetime, RequestsOutlivingTheClientEndAsConnectionErrors) {
  LoopbackHttpServer server;
  server.Set("/hang", {.body = "late", .delay = 5s});
  auto http = std::make_unique<HttpClient>();
  auto running = http->Get(server.Url("/hang"));
  running->SendWebRequest();
  auto unsent = http->Get(server.Url("/hang"));
  http.reset();

  EXPECT_TRUE(running->isDone());
  EXPECT_EQ(running->result(), WebRequestResult::ConnectionError);
  unsent->SendWebRequest();
  EXPECT_TRUE(unsent->isDone());
  EXPECT_EQ(unsent->result(), WebRequestResult::ConnectionError);
  unsent->Abort();
}

TEST(HttpClientLifetime, BodyFilesStillBeingSyncedAreDoneWhenTheClientHasGone) {
  LoopbackHttpServer server;
  test::TempDir dir;
  const std::string body = RandomBytes(1 << 20, 9);
  server.Set("/b.ab", {.body = body});
  auto http = std::make_unique<HttpClient>();
  std::vector<WebRequestPtr> requests;
  for (int i = 0; i < 8; ++i) {
    requests.push_back(http->Get(server.Url("/b.ab")));
    requests.back()->WriteBodyTo(dir / (std::to_string(i) + ".ab"));
    requests.back()->SendWebRequest();
  }
  ASSERT_TRUE(test::Eventually([&] {
    // Waits for the transfers only, not for isDone: a body may have arrived completely while its
    // file is still being synced. The client is then destroyed in that state, and each request
    // must be done as soon as reset returns.
    return std::none_of(requests.begin(), requests.end(), [](const auto& r) { return r->isTransferring(); });
  }));
  http.reset();

  for (const auto& req : requests) {
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->result(), WebRequestResult::Success);
    // Nothing was committed, yet the body can still be read after the client has gone.
    EXPECT_EQ(req->text(), body);
  }
}

// Other tests rely on this: a server stopped under a waiting request never hands it a success.
TEST(HttpClientLifetime, ServerStoppingUnderAWaitingRequestIsNoSuccess) {
  HttpClient http;
  auto server = std::make_unique<LoopbackHttpServer>();
  server->Set("/hang", {.body = "late", .delay = 5s});
  auto req = http.Get(server->Url("/hang"));
  req->SendWebRequest();
  // The request must have reached the server first; otherwise stopping it could merely test a
  // refused connection.
  ASSERT_TRUE(test::Eventually([&] { return server->Hits("/hang") == 1; }));
  server.reset();
  ASSERT_TRUE(WaitDone(req));
  EXPECT_NE(req->result(), WebRequestResult::Success);
}

}  // namespace
}  // namespace hatchway

namespace hatchway {
namespace {

// A file that cannot be opened gives an empty string, so the caller checks separately that it
// exists where that matters.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A missing folder counts as empty, so the checks for leftovers hold whether or not the request
// got as far as creating it.
std::size_t FilesIn(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder)) return 0;
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST_F(HttpClientTest, BodyFileIsWrittenAsItArrivesAndPutInPlaceOnlyByTheCommit) {
  test::TempDir dir;
  const std::string body = RandomBytes(2 << 20, 3);
  server.Set("/big.ab", {.body = body});
  server.Set("/empty.ab", {.body = ""});
  struct Case {
    const char* path;
    std::string expected;
  };
  for (const Case& c : {Case{"/big.ab", body}, Case{"/empty.ab", ""}}) {
    SCOPED_TRACE(c.path);
    // Neither "new" nor "folder" exists at first, so the request has to create the missing folders
    // itself.
    const auto target = dir / "new" / "folder" / (std::string(c.path).substr(1));
    auto req = http.Get(server.Url(c.path));
    req->WriteBodyTo(target);
    req->SendWebRequest();
    ASSERT_TRUE(WaitDone(req));
    ASSERT_EQ(req->result(), WebRequestResult::Success);
    EXPECT_FALSE(req->isTransferring());
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing is in place before the commit";
    // Read before the commit, the body comes from the temporary file; the late request below is
    // read only after its commit, from the target.
    EXPECT_EQ(req->text(), c.expected) << "the body is read back from its file";
    ASSERT_TRUE(req->CommitBodyFile());
    EXPECT_EQ(ReadFile(target), c.expected);
    EXPECT_FALSE(req->CommitBodyFile()) << "a second commit has nothing left to put in place";
  }
  EXPECT_EQ(FilesIn(dir / "new" / "folder"), 2u) << "no temporary file is left";

  // Read only once in place: from the target. The answer waits, so that the request is surely
  // still in flight when it is asked.
  server.Set("/late.ab", {.body = body, .delay = 500ms});
  auto req = http.Get(server.Url("/late.ab"));
  req->WriteBodyTo(dir / "late.ab");
  req->SendWebRequest();
  EXPECT_TRUE(req->isTransferring());
  ASSERT_TRUE(WaitDone(req));
  ASSERT_TRUE(req->CommitBodyFile());
  EXPECT_EQ(req->text(), body);
}

TEST_F(HttpClientTest, ABodyLongerThanTheRequestTakesEndsItAsAConnectionError) {
  const std::string body = RandomBytes(1 << 20, 6);
  struct Case {
    const char* what;
    Answer answer;
    std::uint64_t maxBytes;
    bool succeeds;
  };
  // A chunked body announces no length, so it can only be stopped while it arrives. The limit is
  // inclusive: 1000 bytes pass at a limit of 1000, and a limit of 0 refuses a single byte.
  const Case cases[] = {
      {"announced longer", {.body = body}, 1000, false},
      {"chunked, sent on and on", {.body = body, .pieceSize = 16 * 1024, .chunked = true}, 1000, false},
      {"exactly the limit", {.body = body.substr(0, 1000)}, 1000, true},
      {"no body may come", {.body = "x", .chunked = true}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Set("/endless", c.answer);
    auto req = http.Get(server.Url("/endless"));
    req->maxBytes = c.maxBytes;
    req->SendWebRequest();
    ASSERT_TRUE(WaitDone(req));
    // Holds for refused bodies too: bytes beyond the limit are not counted as downloaded.
    EXPECT_LE(req->downloadedBytes(), c.maxBytes);
    if (c.succeeds) {
      EXPECT_EQ(req->result(), WebRequestResult::Success);
      EXPECT_EQ(req->text(), c.answer.body);
    } else {
      EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
      EXPECT_EQ(req->error(), "The body is longer than " + std::to_string(c.maxBytes) + " bytes");
      // The part that came before the limit was passed is dropped, so a caller cannot take it for
      // the whole body.
      EXPECT_TRUE(req->data().empty());
    }
  }
}

TEST_F(HttpClientTest, ARequestThatSetsNoLimitTakesTheDefaultOne) {
  const auto saved = WebRequest::defaultMaxBytes;
  WebRequest::defaultMaxBytes = 4096;
  server.Set("/endless", {.body = RandomBytes(1 << 20, 7), .pieceSize = 16 * 1024, .chunked = true});
  auto req = Fetch(server.Url("/endless"));
  // The default is shared by the whole process, so it is put back before the checks. A failure
  // inside Fetch does not end the test early, so this line is still reached.
  WebRequest::defaultMaxBytes = saved;
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_LE(req->downloadedBytes(), 4096u);
}

TEST_F(HttpClientTest, ABodyFileThatFailsPartWayFailsTheTransferAndLeavesNoFile) {
  test::TempDir dir;
  server.Set("/big.ab", {.body = RandomBytes(400000, 5), .pieceSize = 10000});
  auto req = http.Get(server.Url("/big.ab"));
  req->WriteBodyTo(dir / "out" / "big.ab");
  {
    // At 200000 bytes the limit lies halfway through the body of 400000, so writing starts
    // normally and fails later. The block ends the limit before the checks below.
    const test::FileSizeLimit limit(200000);
    req->SendWebRequest();
    ASSERT_TRUE(WaitDone(req));
  }
  // What came before the failure is only in the file, so the body cannot be handed on.
  EXPECT_EQ(req->result(), WebRequestResult::DataProcessingError);
  EXPECT_NE(req->error().find("cannot write"), std::string::npos) << req->error();
  EXPECT_FALSE(req->CommitBodyFile());
  EXPECT_TRUE(req->data().empty());
  EXPECT_TRUE(test::Eventually([&] { return FilesIn(dir / "out") == 0; }, 2s)) << FilesIn(dir / "out");
}

TEST_F(HttpClientTest, AFailedTransferLeavesNeitherTargetNorTemporaryFile) {
  test::TempDir dir;
  const std::string body = RandomBytes(300000, 4);
  struct Case {
    const char* name;
    Answer answer;
  };
  // The aborted case sends 30 pieces 50 ms apart, about 1.5 s, which leaves time to abort after
  // the first bytes. The error status brings a complete body, yet even that must not be put in
  // place.
  const Case cases[] = {
      {"error status", {.status = 404, .body = "not here"}},
      {"cut short", {.body = body, .cutAfter = 100000}},
      {"aborted", {.body = body, .pieceSize = 10000, .pause = 50ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("/case", c.answer);
    {
      // The request lives only in this block, so the test's handle on it is gone when the files
      // are counted.
      auto req = http.Get(server.Url("/case"));
      req->WriteBodyTo(dir / "out" / "case.ab");
      req->SendWebRequest();
      if (std::string_view(c.name) == "aborted") {
        ASSERT_TRUE(test::Eventually([&] { return req->downloadedBytes() > 0; }));
        req->Abort();
      }
      ASSERT_TRUE(WaitDone(req));
      EXPECT_NE(req->result(), WebRequestResult::Success);
      EXPECT_FALSE(req->CommitBodyFile());
    }
    // The network thread may still hold the request's state for a moment after an abort.
    EXPECT_TRUE(test::Eventually([&] { return FilesIn(dir / "out") == 0; }, 2s)) << FilesIn(dir / "out");
  }
}

// "blocker" is a file, so the folder for the target cannot be created and no byte has gone to
// disk. Unlike a failure part way, nothing is lost: the body is collected in memory and the
// request succeeds. The caller learns from CommitBodyFile returning false that no file was put in
// place.
TEST_F(HttpClientTest, ABodyFileThatCannotBeWrittenLeavesTheBodyInMemory) {
  test::TempDir dir;
  dir.Write("blocker", "a file where a folder should be");
  server.Set("/x.ab", {.body = "payload"});
  auto req = http.Get(server.Url("/x.ab"));
  req->WriteBodyTo(dir / "blocker" / "x.ab");
  req->SendWebRequest();
  ASSERT_TRUE(WaitDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  EXPECT_FALSE(req->CommitBodyFile());
  EXPECT_EQ(req->text(), "payload");
}

}  // namespace
}  // namespace hatchway
