// deploy/nginx.conf under a real nginx on a loopback port: the same answers as hatchway-serve.
#include <gtest/gtest.h>

#include "integration/content_server_checks.h"
#include "integration/curl_fetch.h"
#include "integration/file_text.h"
#include "integration/nginx_server.h"
#include "integration/packed_fixture.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using test::Fetch;
using test::kNginx;
using test::Nginx;
using test::ReadText;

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
      {"/res/manifest_7.hashes", 200, "public, max-age=86400"},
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
