// The player as a user runs it: a process on a data folder, its output and its events log.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;

struct PlayerRun {
  int exitCode;
  std::string out;
};

PlayerRun Player(const std::string& args) {
  // The network clock asks a closed loopback port, never the public servers.
  std::string cmd = std::string(HATCHWAY_BINARY_DIR) +
                    "/apps/hatchway/hatchway --time-server 127.0.0.1 --time-server 127.0.0.1 --time-port 9 " + args +
                    " 2>&1";
  PlayerRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (auto n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  r.exitCode = WEXITSTATUS(pclose(p));
  return r;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PlayerTest : public ::testing::TestWithParam<bool> {};

TEST_P(PlayerTest, BootsTheDemoWithoutServerAndKeepsRunning) {
  const bool withServerList = GetParam();
  TempDir tmp;
  fs::copy(fs::path(HATCHWAY_SOURCE_DIR) / "demo" / "data", tmp / "data", fs::copy_options::recursive);
  fs::remove(tmp / "data" / "package" / "http.dat");
  if (withServerList) tmp.Write("data/package/http.dat", "servers\n");

  PlayerRun r = Player("--data " + (tmp / "data").string() + " --persistent " + (tmp / "persistent").string() +
                 " --seconds 1.5");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Count(r.out, "------start------"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager.Init: the built-in game has started"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "MainManager: the launcher has handed over"), 1u) << r.out;
  EXPECT_GE(Count(r.out, "MainManager: running"), 1u) << "the scheduler's routines go on:\n" << r.out;

  std::string events = ReadAll(tmp / "persistent" / "events.jsonl");
  EXPECT_NE(events.find(R"("id":"EnterProgress:Loading")"), std::string::npos) << events;
}

INSTANTIATE_TEST_SUITE_P(ServerList, PlayerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ListingNoServer" : "Missing"; });

TEST(PlayerOptions, HelpListsTheOptionsAndBadOnesFail) {
  PlayerRun help = Player("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data", "--persistent", "--version", "--package", "--platform", "--frames", "--seconds"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(Player("--platform ios").exitCode, 0);
  EXPECT_NE(Player("--frames -3").exitCode, 0);
}

}  // namespace
}  // namespace hatchway::test
