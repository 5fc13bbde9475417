#include "integration/content_server_checks.h"

#include <gtest/gtest.h>

#include <random>

#include "integration/curl_fetch.h"
#include "integration/file_text.h"
#include "platform/storage/folder_listing.h"

namespace hatchway::test {

std::string RandomGuid() {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char* digits = "0123456789abcdef";
  std::string guid;
  for (int i = 0; i < 32; ++i) guid += digits[gen() % 16];
  return guid;
}

void ExpectServesPackedContent(const std::string& base, const std::filesystem::path& content) {
  const auto files = ListFilesRecursive(content);
  ASSERT_GE(files.size(), 6u);
  for (const auto& relative : files) {
    const auto got = Fetch(base + "/" + relative);
    const std::string want = ReadText(content / relative);
    EXPECT_EQ(got.code, CURLE_OK) << relative;
    EXPECT_EQ(got.status, 200) << relative;
    EXPECT_EQ(got.headers.count("content-length") ? got.headers.at("content-length") : "none",
              std::to_string(want.size()))
        << relative;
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
  upper[0] = 'A';
  struct Case {
    std::string path;
    long status;
  };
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
    EXPECT_EQ(got.body.find("PRIVATE KEY"), std::string::npos) << c.path;
  }
}

}  // namespace hatchway::test
