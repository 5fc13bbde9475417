/*
 * Checks a running content server over loopback by comparing its answers with the files in the
 * folder it serves. Plain requests go through Fetch; where the exact header bytes or the pace of
 * sending matter, the checks open a socket themselves, write the request with SendAll and parse
 * the answer with ReadResponse. Results are reported as gtest failures, so the server must already
 * be listening at the given base. The check for hidden and linked names leaves its files and links
 * in the content folder, and creating a link that exists throws, so it can run once per folder.
 */
#include "integration/content_server_checks.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "integration/curl_fetch.h"
#include "integration/file_text.h"
#include "resources/catalogue/folder_listing.h"

namespace hatchway::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int PortOf(const std::string& base) { return std::stoi(base.substr(base.rfind(':') + 1)); }

// The caller owns the descriptor and closes it. A refused connection is recorded as a failure, yet
// the descriptor is still returned.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << "port " << port;
  return fd;
}

// A single send may take only part of the data, so the rest is offered again until nothing is
// left. MSG_NOSIGNAL turns a connection closed by the server into an error return; without it
// SIGPIPE would end the whole test program.
void SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return ADD_FAILURE() << "send failed: " << std::strerror(errno);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The status stays 0 when no response could be parsed, and a header sent twice keeps its last
// value.
struct RawResponse {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Reads what the server sends until it closes (the requests ask it to), for at most 10 s.
RawResponse ReadResponse(int fd) {
  std::string raw;
  const auto end = std::chrono::steady_clock::now() + 10s;
  char buf[16384];
  for (pollfd p{fd, POLLIN, 0}; std::chrono::steady_clock::now() < end;) {
    // Waiting in steps of 100 ms lets the loop look at its deadline even when the server sends
    // nothing.
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    raw.append(buf, static_cast<std::size_t>(n));
  }
  RawResponse out;
  const std::size_t headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos || !raw.starts_with("HTTP/1.1 ")) {
    ADD_FAILURE() << "no response: " << raw.substr(0, 200);
    return out;
  }
  // The prefix "HTTP/1.1 " checked above is nine characters long, so "HTTP/1.1 206 Partial
  // Content" gives 206.
  out.status = std::stoi(raw.substr(9, 3));
  // Starts behind the status line. The last header's line end is headEnd itself, so the position
  // then moves to headEnd + 2 and the loop stops.
  for (std::size_t at = raw.find("\r\n") + 2; at < headEnd;) {
    const std::size_t lineEnd = raw.find("\r\n", at);
    const std::string line = raw.substr(at, lineEnd - at);
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    out.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = lineEnd + 2;
  }
  // The body is kept as it came over the wire; no transfer coding is undone.
  out.body = raw.substr(headEnd + 4);
  return out;
}

// One request as written, on a connection of its own.
RawResponse Exchange(const std::string& base, const std::string& request) {
  const int fd = Connect(PortOf(base));
  SendAll(fd, request);
  RawResponse got = ReadResponse(fd);
  ::close(fd);
  return got;
}

// "Connection: close" makes the server end the connection, which is how ReadResponse knows it has
// everything before its time runs out. Each line in extraHeaders must bring its own "\r\n".
std::string Get(const std::string& path, const std::string& extraHeaders = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "Connection: close\r\n\r\n";
}

}  // namespace

// The generator is seeded once and shared by later calls, so successive guids differ. Sixteen
// divides its range evenly, which makes each digit equally likely.
std::string RandomGuid() {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char* digits = "0123456789abcdef";
  std::string guid;
  for (int i = 0; i < 32; ++i) guid += digits[gen() % 16];
  return guid;
}

void ExpectServesPackedContent(const std::string& base, const std::filesystem::path& content) {
  const auto files = ListFilesRecursive(content);
  // Without a minimum, an empty or wrongly built folder would pass the loop below with nothing
  // compared.
  ASSERT_GE(files.size(), 6u);
  for (const auto& relative : files) {
    const auto got = Fetch(base + "/" + relative);
    const std::string want = ReadText(content / relative);
    EXPECT_EQ(got.code, CURLE_OK) << relative;
    EXPECT_EQ(got.status, 200) << relative;
    EXPECT_EQ(got.headers.count("content-length") ? got.headers.at("content-length") : "none",
              std::to_string(want.size()))
        << relative;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
    EXPECT_TRUE(got.body == want) << relative << ": body differs";
  }

  // Every request draws a new guid; each must reach the version file of its app version.
  for (const char* app : {"1.0", "2.5"}) {
    for (int i = 0; i < 3; ++i) {
      const std::string path = "/rs_" + RandomGuid() + "_re/" + app + ".dat";
      const auto got = Fetch(base + path);
      EXPECT_EQ(got.status, 200) << path;
      EXPECT_EQ(got.body, "7\ncs\n") << path;
    }
  }

  std::string upper = RandomGuid();
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A random guid may consist of decimal digits alone, which upper case would not change; the
  // forced 'A' makes sure this one breaks the lower-case rule.
  upper[0] = 'A';
  struct Case {
    std::string path;
    long status;
  };
  // Names that merely do not exist expect 404, while paths that climb with "..", written plainly
  // or percent-encoded, expect 400.
  const std::vector<Case> cases = {
      {"/rs_" + RandomGuid() + "_re/9.9.dat", 404},                // no such app version
      {"/rs_" + upper + "_re/1.0.dat", 404},                       // not lower-case hex
      {"/rs_" + RandomGuid().substr(1) + "_re/1.0.dat", 404},      // 31 digits
      {"/rs_" + RandomGuid() + "_re/x/1.0.dat", 404},              // a folder in the name
      {"/missing.ab", 404},
      {"/res/manifest_8.dat", 404},
      {"/res/", 404},                                              // no folder listing
      {"/", 404},
      {"/../../key.pem", 400},                                     // the key lies beside out/
      {"/res/../../../key.pem", 400},
      {"/%2e%2e/%2e%2e/key.pem", 400},
      {"/rs_" + RandomGuid() + "_re/..%2f..%2f..%2fkey.pem", 400},
  };
  for (const auto& c : cases) {
    const auto got = Fetch(base + c.path);
    EXPECT_EQ(got.code, CURLE_OK) << c.path;
    EXPECT_EQ(got.status, c.status) << c.path;
    // Looks at the body whatever the status was, so key text inside an error page would fail too.
    EXPECT_EQ(got.body.find("PRIVATE KEY"), std::string::npos) << c.path;
  }
}

// Apart from same.ab, which points at code.ab, each linked or hidden file holds the word "secret".
// The loop at the end looks for that word in the answers; for same.ab only the status tells.
void ExpectRefusesHiddenAndLinkedNames(const std::string& base, const fs::path& content, const fs::path& outside) {
  const std::string secret = "a secret beside the content folder\n";
  fs::create_directories(outside / "folder");
  for (const fs::path& file : {outside / "secret.txt", outside / "folder/secret.ab"}) {
    std::ofstream(file, std::ios::binary) << secret;
  }
  fs::create_directory_symlink(outside / "folder", content / "linked");
  fs::create_symlink(outside / "secret.txt", content / "linked.ab");
  fs::create_symlink(outside / "secret.txt", content / "res/manifest_8.dat");
  fs::create_symlink(outside / "secret.txt", content / "3.0.dat");
  fs::create_symlink("code.ab", content / "same.ab");
  for (const char* hidden : {".hidden.ab", ".9.9.dat", "res/.manifest_7.dat.77.0123456789abcdef.part",
                             ".pack-Xy12Zq/content/code.ab"}) {
    fs::create_directories((content / hidden).parent_path());
    std::ofstream(content / hidden, std::ios::binary) << secret;
  }
  const std::string guid = "/rs_" + RandomGuid() + "_re/";
  for (const std::string& path : std::vector<std::string>{"/linked/secret.ab", "/linked.ab", "/res/manifest_8.dat", guid + "3.0.dat",
                                 "/same.ab", "/.hidden.ab", guid + ".9.9.dat", "/.9.9.dat",
                                 "/res/.manifest_7.dat.77.0123456789abcdef.part", "/.pack-Xy12Zq/content/code.ab",
                                 "/%2ehidden.ab"}) {
    const auto got = Fetch(base + path);
    EXPECT_EQ(got.code, CURLE_OK) << path;
    EXPECT_EQ(got.status, 404) << path;
    EXPECT_EQ(got.body.find("secret"), std::string::npos) << path;
  }
  // An ordinary file must still be served, or a server that refuses everything would pass.
  EXPECT_EQ(Fetch(base + "/code.ab").status, 200);
}

void ExpectAnswersByteRanges(const std::string& base, const fs::path& content) {
  const std::string file = ReadText(content / "code.ab");
  const std::size_t n = file.size();
  // The fixed ranges below, such as 20 to the end or the last 7 bytes, must lie inside the file.
  ASSERT_GT(n, 100u);
  const std::string size = std::to_string(n);
  struct Case {
    std::string range;
    int status;
    std::string contentRange;  // for 206, the bytes sent are what it names
  };
  const std::vector<Case> cases = {
      {"bytes=0-9", 206, "bytes 0-9/" + size},
      {"bytes=10-", 206, "bytes 10-" + std::to_string(n - 1) + "/" + size},
      {"bytes=-7", 206, "bytes " + std::to_string(n - 7) + "-" + std::to_string(n - 1) + "/" + size},
      {"bytes=-" + std::to_string(n + 50), 206, "bytes 0-" + std::to_string(n - 1) + "/" + size},
      {"bytes=20-" + std::to_string(n + 50), 206, "bytes 20-" + std::to_string(n - 1) + "/" + size},
      {"bytes=" + std::to_string(n - 1) + "-" + std::to_string(n - 1), 206,
       "bytes " + std::to_string(n - 1) + "-" + std::to_string(n - 1) + "/" + size},
      {"bytes=0-3 ", 206, "bytes 0-3/" + size},
      {"bytes=" + size + "-", 416, "bytes */" + size},
      {"bytes=" + std::to_string(n + 10) + "-" + std::to_string(n + 20), 416, "bytes */" + size},
      {"bytes=-0", 416, "bytes */" + size},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const auto got = Exchange(base, Get("/code.ab", "Range: " + c.range + "\r\n"));
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.headers.count("content-range") ? got.headers.at("content-range") : "none", c.contentRange);
    // The length announced is that of the part sent, 10 for "bytes=0-9", not that of the file.
    EXPECT_EQ(got.headers.count("content-length") ? got.headers.at("content-length") : "none",
              std::to_string(got.body.size()));
    if (c.status == 206) {
      // stoull stops at the first character that is no digit: "bytes 10-19/200" gives 10 and 19,
      // hence 19 - 10 + 1 = 10 bytes.
      const std::size_t first = std::stoull(c.contentRange.substr(6));
      const std::size_t last = std::stoull(c.contentRange.substr(c.contentRange.find('-') + 1));
      EXPECT_TRUE(got.body == file.substr(first, last - first + 1)) << got.body.size() << " bytes";
    }
  }
  // A resume names the version it holds: a range of another version is the whole file instead.
  const auto whole = Exchange(base, Get("/code.ab", ""));
  // The lookups with at() below would throw if either header were absent.
  ASSERT_TRUE(whole.headers.count("etag") && whole.headers.count("last-modified"));
  for (const auto& [validator, status] : std::vector<std::pair<std::string, int>>{
           {whole.headers.at("etag"), 206}, {whole.headers.at("last-modified"), 206}, {"\"another\"", 200}}) {
    SCOPED_TRACE("If-Range: " + validator);
    const auto got = Exchange(base, Get("/code.ab", "Range: bytes=10-\r\nIf-Range: " + validator + "\r\n"));
    EXPECT_EQ(got.status, status);
    EXPECT_TRUE(got.body == (status == 206 ? file.substr(10) : file)) << got.body.size() << " bytes";
  }
  // Resuming the version file under a fresh guid works the same.
  auto version = Exchange(base, Get("/rs_" + RandomGuid() + "_re/1.0.dat", "Range: bytes=2-\r\n"));
  EXPECT_EQ(version.status, 206);
  // "7\ncs\n" has five bytes; from offset 2 on, "cs\n" is left, which is bytes 2 to 4.
  EXPECT_EQ(version.body, "cs\n");
  EXPECT_EQ(version.headers["content-range"], "bytes 2-4/5");
}

// Thirty connections each receive 'G', 'E' and 'T' in three rounds a second apart. In each round a
// normal request must finish within 3 s, which fails if the unfinished requests occupy whatever
// the server answers with.
void ExpectServesBesideSlowClients(const std::string& base) {
  const int port = PortOf(base);
  const std::string request = Get("/1.0.dat");
  constexpr int kSlowClients = 30;
  constexpr std::size_t kRounds = 3;
  std::vector<int> slow;
  for (int i = 0; i < kSlowClients; ++i) slow.push_back(Connect(port));
  for (std::size_t round = 0; round < kRounds; ++round) {
    for (const int fd : slow) SendAll(fd, request.substr(round, 1));
    const auto got = Fetch(base + "/2.5.dat", 3000);
    EXPECT_EQ(got.code, CURLE_OK) << "round " << round << ": " << curl_easy_strerror(got.code);
    EXPECT_EQ(got.body, "7\ncs\n") << "round " << round;
    std::this_thread::sleep_for(1s);
  }
  // The first kRounds bytes are already sent, so each request goes on from offset 3.
  for (const int fd : slow) SendAll(fd, request.substr(kRounds));
  for (const int fd : slow) {
    const auto got = ReadResponse(fd);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "7\ncs\n");
    ::close(fd);
  }
}

}  // namespace hatchway::test
