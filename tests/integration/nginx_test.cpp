// deploy/nginx.conf under a real nginx on a loopback port: the same answers as hatchway-serve.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "integration/child_process.h"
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
using test::ReadText;

const char* const kNginx = "/usr/sbin/nginx";

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A port that was free a moment ago.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// nginx in its own prefix: the production server block, filled in as its header says, inside a
// main configuration that keeps pid, logs and temporary files in the prefix.
class Nginx {
 public:
  Nginx(const fs::path& root, const test::TempDir& prefix) {
    std::string site = ReadText(fs::path(HATCHWAY_SOURCE_DIR) / "deploy/nginx.conf");
    const fs::path p = prefix.path();
    for (int attempt = 0; attempt < 3 && !process_; ++attempt) {
      port_ = FreePort();
      std::string filled = site;
      Replace(filled, "${HATCHWAY_LISTEN}", "127.0.0.1:" + std::to_string(port_));
      Replace(filled, "${HATCHWAY_ROOT}", root.string());
      prefix.Write("hatchway.conf", filled);
      std::string main = "worker_processes 1;\npid " + (p / "nginx.pid").string() + ";\nerror_log " +
                         (p / "error.log").string() + ";\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n";
      for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        main += std::string("  ") + temp + "_temp_path " + (p / temp).string() + ";\n";
      main += "  include " + (p / "hatchway.conf").string() + ";\n}\n";
      const fs::path conf = prefix.Write("nginx.conf", main);
      auto process = std::make_unique<test::ChildProcess>(
          std::vector<std::string>{kNginx, "-p", p.string(), "-c", conf.string(), "-g", "daemon off;"},
          p / "stderr.log");
      if (WaitReady(*process)) process_ = std::move(process);
    }
  }

  bool running() const { return process_ != nullptr; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::optional<int> Stop() { return process_->Stop(SIGQUIT, 10s); }

 private:
  // Answers within 10 s, or ended (the port may have been taken meanwhile).
  bool WaitReady(test::ChildProcess& process) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      if (Fetch(url() + "/1.0.dat", 500).code == CURLE_OK) return true;
      if (process.Exited()) return false;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  int port_ = 0;
  std::unique_ptr<test::ChildProcess> process_;
};

// nginx over a freshly packed fixture.
class NginxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
    // Workers drop to an unprivileged user when the test runs as root; let it read the content.
    fs::permissions(packed.dir().path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    nginx = std::make_unique<Nginx>(packed.content(), prefix);
    ASSERT_TRUE(nginx->running()) << ReadText(prefix / "stderr.log") << ReadText(prefix / "error.log");
  }
  void TearDown() override {
    if (nginx && nginx->running()) EXPECT_EQ(nginx->Stop(), std::optional<int>(0));
  }

  test::PackedFixture packed;
  test::TempDir prefix;
  std::unique_ptr<Nginx> nginx;
};

TEST_F(NginxTest, ServesThePackedContentLikeTheDevServer) {
  test::ExpectServesPackedContent(nginx->url(), packed.content());
  packed.dir().Write("out/content/.code.ab.123.0123456789abcdef.part", "half a bundle");

  struct Case {
    std::string path;
    long status;
    std::string cacheControl;
  };
  const std::vector<Case> cases = {
      {"/rs_" + test::RandomGuid() + "_re/1.0.dat", 200, "no-cache"},
      {"/1.0.dat", 200, "no-cache"},
      {"/code.ab", 200, "public, max-age=86400"},
      {"/extra/ondemand.ab", 200, "public, max-age=86400"},
      {"/res/manifest_7.dat", 200, "public, max-age=86400"},
      {"/.code.ab.123.0123456789abcdef.part", 404, ""},
  };
  for (const auto& c : cases) {
    const auto got = Fetch(nginx->url() + c.path);
    EXPECT_EQ(got.status, c.status) << c.path;
    EXPECT_EQ(got.headers.count("cache-control") ? got.headers.at("cache-control") : "", c.cacheControl) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(got.headers.at("content-type"), "application/octet-stream") << c.path;
    }
  }
}

// The same checks as serve_test.cpp runs against hatchway-serve.
TEST_F(NginxTest, RefusesHiddenNamesAndSymbolicLinks) {
  test::ExpectRefusesHiddenAndLinkedNames(nginx->url(), packed.content(), packed.dir() / "outside");
}

TEST_F(NginxTest, AnswersByteRanges) { test::ExpectAnswersByteRanges(nginx->url(), packed.content()); }

TEST_F(NginxTest, ServesBesideSlowClients) { test::ExpectServesBesideSlowClients(nginx->url()); }

}  // namespace
}  // namespace hatchway
