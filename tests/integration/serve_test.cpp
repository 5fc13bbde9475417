/*
 * Runs a ContentServer inside the test process and checks over real HTTP, through curl, what a
 * client receives from it. Most tests have the same shape: a fixture provides the folder, a server
 * is started on it, and requests go to the URL the server reports. Checks that do not depend on
 * how the server was started live in shared helpers that take only a URL and, where needed, paths.
 * Fault rules are tested twice, once set directly in the options and once as command line switches
 * of the real program, whose output, log and exit code are checked too.
 */
#include "serve/content_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>

#include "support/child_process.h"
#include "integration/content_server_checks.h"
#include "integration/curl_fetch.h"
#include "integration/file_text.h"
#include "integration/packed_fixture.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Fetch;
using test::PackedFixture;
using test::ReadText;

TEST(ServeTest, ServesThePackedContent) {
  // Declared before the server here and in the tests below, so that it is destroyed after it: the
  // folder's owner outlives the server reading from it.
  PackedFixture packed;
  ContentServer server({.root = packed.content()});
  server.Start();
  // No port is given in the options, so the expected URL has to be built from the port the started
  // server reports.
  EXPECT_EQ(server.url(), "http://127.0.0.1:" + std::to_string(server.port()));
  test::ExpectServesPackedContent(server.url(), packed.content());
}

// The same answers as nginx with deploy/nginx.conf gives (nginx_test.cpp runs the same checks).
TEST(ServeTest, RefusesHiddenNamesAndSymbolicLinks) {
  PackedFixture packed;
  ContentServer server({.root = packed.content()});
  server.Start();
  test::ExpectRefusesHiddenAndLinkedNames(server.url(), packed.content(), packed.dir() / "outside");
}

TEST(ServeTest, AnswersByteRanges) {
  PackedFixture packed;
  ContentServer server({.root = packed.content()});
  server.Start();
  test::ExpectAnswersByteRanges(server.url(), packed.content());
}

TEST(ServeTest, ServesBesideSlowClients) {
  PackedFixture packed;
  ContentServer server({.root = packed.content()});
  server.Start();
  test::ExpectServesBesideSlowClients(server.url());
}

TEST(ServeTest, StreamsLargeFilesWhole) {
  test::TempDir dir;
  // 8 MiB of noise from a fixed seed: the bytes are the same on every run, and a block lost,
  // repeated or out of place would show, which it would not in a file of zeros.
  std::string big(8 << 20, '\0');
  std::mt19937 gen(7);
  for (auto& c : big) c = static_cast<char>(gen());
  dir.Write("big.ab", big);
  dir.Write("empty.ab", "");
  ContentServer server({.root = dir.path()});
  server.Start();
  const auto got = Fetch(server.url() + "/big.ab");
  EXPECT_EQ(got.code, CURLE_OK);
  EXPECT_EQ(got.headers.at("content-length"), std::to_string(big.size()));
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes of binary on failure.
  EXPECT_TRUE(got.body == big);
  const auto empty = Fetch(server.url() + "/empty.ab");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.headers.at("content-length"), "0");
}

// Each fault reaches exactly the paths of its pattern, with the full length announced.
TEST(ServeTest, InjectsFaultsOnMatchingPaths) {
  PackedFixture packed;
  const std::string codeAb = ReadText(packed.content() / "code.ab");
  const std::string size = std::to_string(codeAb.size());
  // The middle part is random, so a rule can reach this path only through a wildcard such as
  // /rs_*.
  const std::string version = "/rs_" + test::RandomGuid() + "_re/1.0.dat";
  // The code is curl's verdict on the transfer and the status is the HTTP one. They are separate
  // because a cut transfer still carries status 200: the headers arrive before the connection
  // drops. The body is not compared for a reset.
  struct Case {
    std::string name;
    FaultRules faults;
    std::string path;
    CURLcode code;
    long status;
    std::string body;
  };
  // An injected status is answered even where no file exists, and the first matching rule decides:
  // /code.ab matches both *.ab and its own name, and gets 500, not 502. Truncation sends half the
  // file, rounded down, so 7 bytes would become 3.
  const std::vector<Case> cases = {
      {"status", {.statuses = {{503, "/res/*"}}}, "/res/manifest_7.dat", CURLE_OK, 503, "injected status 503\n"},
      {"status elsewhere", {.statuses = {{503, "/res/*"}}}, "/code.ab", CURLE_OK, 200, codeAb},
      {"status on version requests", {.statuses = {{404, "/rs_*"}}}, version, CURLE_OK, 404, "injected status 404\n"},
      {"first status counts", {.statuses = {{500, "*.ab"}, {502, "/code.ab"}}}, "/code.ab", CURLE_OK, 500,
       "injected status 500\n"},
      {"status before a missing file", {.statuses = {{429, "*"}}}, "/nothing.ab", CURLE_OK, 429,
       "injected status 429\n"},
      {"truncate", {.truncate = {"*.ab"}}, "/code.ab", CURLE_PARTIAL_FILE, 200, codeAb.substr(0, codeAb.size() / 2)},
      {"truncate elsewhere", {.truncate = {"*.ab"}}, "/1.0.dat", CURLE_OK, 200, "7\ncs\n"},
      {"close", {.close = {"/code.ab"}}, "/code.ab", CURLE_PARTIAL_FILE, 200, ""},
      {"close wins over truncate", {.truncate = {"*"}, .close = {"*"}}, "/code.ab", CURLE_PARTIAL_FILE, 200, ""},
      {"reset", {.reset = {"/code.ab"}}, "/code.ab", CURLE_RECV_ERROR, 200, ""},
      {"close elsewhere", {.close = {"/code.ab"}}, "/common.ab", CURLE_OK, 200, ReadText(packed.content() / "common.ab")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContentServer server({.root = packed.content(), .faults = c.faults});
    server.Start();
    const auto got = Fetch(server.url() + c.path);
    EXPECT_EQ(got.code, c.code) << curl_easy_strerror(got.code);
    EXPECT_EQ(got.status, c.status);
    if (c.code == CURLE_RECV_ERROR) {
      // What arrived before the reset may be dropped with it: some first part of the file.
      EXPECT_LT(got.body.size(), codeAb.size());
      EXPECT_TRUE(codeAb.starts_with(got.body));
    } else {
      EXPECT_TRUE(got.body == c.body) << got.body.size() << " bytes";
    }
    // Both kinds of cut transfer are requested for /code.ab here, so its size is the length to
    // expect. A case cutting another file would need that file's size.
    if (c.code == CURLE_PARTIAL_FILE) {
      EXPECT_EQ(got.headers.at("content-length"), size);
    }
    // The connection dropped; the server goes on with the next one.
    EXPECT_EQ(Fetch(server.url() + "/2.5.dat").status, c.faults.StatusFor("/2.5.dat").value_or(200));
  }
}

TEST(ServeTest, DelaysOnlyMatchingPaths) {
  PackedFixture packed;
  ContentServer server({.root = packed.content(), .faults = {.delays = {{400, "/rs_*"}}}});
  server.Start();
  const std::string version = server.url() + "/rs_" + test::RandomGuid() + "_re/1.0.dat";
  const auto start = std::chrono::steady_clock::now();
  const auto slow = Fetch(version);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
  EXPECT_EQ(slow.body, "7\ncs\n");
  // The limit of 100 is well under the 400 ms delay, so curl gives up before the answer comes.
  EXPECT_EQ(Fetch(version, 100).code, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(Fetch(server.url() + "/code.ab").code, CURLE_OK);
}

TEST(ServeTest, ParsesFaultSwitches) {
  EXPECT_EQ(FaultRules::ParseDelay("250").ms, 250);
  EXPECT_EQ(FaultRules::ParseDelay("250").pattern, "");
  EXPECT_EQ(FaultRules::ParseDelay("0:/res/*").pattern, "/res/*");
  EXPECT_EQ(FaultRules::ParseStatus("503:*.ab").code, 503);
  EXPECT_EQ(FaultRules::ParseStatus("503:*.ab").pattern, "*.ab");
  // A delay may stand without a pattern, but a colon must be followed by one, and nothing may
  // trail the number.
  for (const char* bad : {"", "x", "-1", "10ms", "10:", "3600001"})
    EXPECT_THROW(FaultRules::ParseDelay(bad), std::invalid_argument) << bad;
  // Unlike a delay, a status needs its pattern, and 200 and 600 both lie outside the accepted
  // codes.
  for (const char* bad : {"503", "503:", "200:/x", "600:/x", "abc:/x", ":/x"})
    EXPECT_THROW(FaultRules::ParseStatus(bad), std::invalid_argument) << bad;
}

TEST(ServeTest, ProgramPrintsItsUrlFirstAndStopsOnSignal) {
  PackedFixture packed;
  const std::string exe = std::string(HATCHWAY_BINARY_DIR) + "/apps/serve/hatchway-serve";
  const fs::path log = packed.dir() / "serve.log";
  test::ChildProcess serve({exe, packed.content().string(), "--port", "0", "--status", "503:/res/*", "--verbose"},
                           log);
  // With port 0 the address is not known beforehand, so it is read from the first line of output,
  // which also shows that requests can begin.
  const auto url = serve.ReadLine(10s);
  ASSERT_TRUE(url.has_value());
  ASSERT_TRUE(url->starts_with("http://127.0.0.1:")) << *url;
  EXPECT_EQ(Fetch(*url + "/rs_" + test::RandomGuid() + "_re/2.5.dat").body, "7\ncs\n");
  EXPECT_EQ(Fetch(*url + "/res/manifest_7.dat").status, 503);
  // Stopped before the log is read, so that the log is complete by then.
  EXPECT_EQ(serve.Stop(SIGTERM, 10s), std::optional<int>(0));
  EXPECT_EQ(serve.ReadLine(1s), std::nullopt);  // nothing after the URL on stdout
  const std::string lines = ReadText(log);
  EXPECT_NE(lines.find("GET /res/manifest_7.dat 503 injected\n"), std::string::npos) << lines;
  // Searched from _re on, because the part before it is random.
  EXPECT_NE(lines.find("_re/2.5.dat 200\n"), std::string::npos) << lines;

  // An unusable status, a delay that is no number and a missing folder must each end the program
  // with an error before it prints any URL.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {exe, packed.content().string(), "--status", "200:/x"},
           {exe, packed.content().string(), "--delay", "soon"},
           {exe, (packed.dir() / "nowhere").string()}}) {
    test::ChildProcess child(bad, packed.dir() / "bad.log");
    EXPECT_EQ(child.ReadLine(10s), std::nullopt);
    // Passes 0 where the run above passes SIGTERM: the exit code has to come from the program
    // ending by itself.
    const auto code = child.Stop(0, 10s);
    ASSERT_TRUE(code.has_value()) << bad.back();
    EXPECT_NE(*code, 0) << bad.back();
  }
}

}  // namespace
}  // namespace hatchway
