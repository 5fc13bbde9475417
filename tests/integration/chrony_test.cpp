// The network clock against a real SNTP server: chronyd serving its own clock on loopback,
// started and stopped here, never allowed to touch the machine's clock (-x).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/engine.h"
#include "services/time_manager.h"
#include "support/step_until.h"
#include "support/temp_dir.h"

extern char** environ;

namespace hatchway {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, which suits its use in failure messages.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A UDP port on loopback that was free a moment ago.
std::uint16_t FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in addr is still 0, so the kernel picks a free one, and getsockname reads back which.
  // The socket is closed before returning so that chronyd can bind the same number.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// One client request; true when a server-mode answer came within 100 ms.
bool Answers(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  timeval wait{0, 100'000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The low three bits of the first byte are the mode: 0x1B & 7 is 3, a client, and a server
  // answers with 4 in the same bits.
  std::uint8_t packet[48] = {0x1B};
  bool answered = false;
  // Connecting a UDP socket sends nothing, but it lets the kernel report a closed port as an error
  // from recv instead of leaving the call to its time-out.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && send(fd, packet, sizeof packet, 0) == 48)
    answered = recv(fd, packet, sizeof packet, 0) == 48 && (packet[0] & 7) == 4;
  close(fd);
  return answered;
}

// Owns one chronyd process: the constructor writes its configuration and starts it,
// WaitUntilServing tells whether it came up, and the destructor ends it. A pid_ of -1 means there
// is no process to signal or wait for.
class Chronyd {
 public:
  explicit Chronyd(const test::TempDir& dir) : port_(FreeUdpPort()), log_(dir / "chronyd.log") {
    // chronyd drops to its own user after start; it still writes its files here.
    fs::permissions(dir.path(), fs::perms::all);
    // "local" lets chronyd answer from its own clock without an upstream source, and "cmdport 0"
    // keeps it from opening its command port. The pid and drift files go into the test's folder,
    // away from those of an installed service.
    const auto conf = dir.Write("chrony.conf", "local stratum 10\n"
                                               "allow 127.0.0.1\n"
                                               "bindaddress 127.0.0.1\n"
                                               "port " + std::to_string(port_) + "\n"
                                               "cmdport 0\n"
                                               "pidfile " + (dir / "chronyd.pid").string() + "\n"
                                               "driftfile " + (dir / "chrony.drift").string() + "\n");
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added: descriptor 1 is the log by now, so 2 becomes
    // a second handle on it.
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    const std::string confPath = conf.string();
    // With -d chronyd stays in the foreground, so pid_ is the daemon itself and its messages reach
    // the log.
    const char* argv[] = {"chronyd", "-x", "-d", "-f", confPath.c_str(), nullptr};
    if (posix_spawn(&pid_, kPath, &io, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&io);
  }
  ~Chronyd() {
    // Without this guard kill(-1, ...) would signal every process this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 100 rounds of 50 ms give it about 5 s to end before it is killed.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(50ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  static constexpr const char* kPath = "/usr/sbin/chronyd";
  // Empty once it answers; otherwise why it does not (within about 5 s).
  std::string WaitUntilServing() {
    for (int i = 0; i < 50; ++i) {
      if (pid_ <= 0) return "chronyd could not be started";
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        // The process has been reaped here, so the destructor must not signal its old pid.
        pid_ = -1;
        return "chronyd exited at once: " + Slurp(log_);
      }
      if (Answers(port_)) return "";
      std::this_thread::sleep_for(100ms);  // a refused request comes back at once
    }
    return "chronyd did not answer on 127.0.0.1:" + std::to_string(port_) + ": " + Slurp(log_);
  }
  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_;
  fs::path log_;
  pid_t pid_ = -1;
};

TEST(Chrony, TheClockComesFromChronydAndAgreesWithTheSystemClock) {
  if (!fs::exists(Chronyd::kPath)) GTEST_SKIP() << "chronyd is not installed (" << Chronyd::kPath << ")";
  test::TempDir dir;
  // Declared after dir, so chronyd is stopped before the folder object goes away.
  Chronyd chronyd(dir);
  if (const auto why = chronyd.WaitUntilServing(); !why.empty()) GTEST_SKIP() << why;

  // The host list and port are static and outlive a test, so they are reset before and after.
  TimeManager::Reset();
  {
    EngineOptions options;
    // Starting 26 hours behind means the final comparison cannot pass on the device clock alone;
    // the time has to come from the server.
    options.clockStart = std::chrono::system_clock::now() - std::chrono::hours(26);  // the device clock is wrong
    Engine engine(std::move(options));
    TimeManager::hostAry = {"127.0.0.1", "127.0.0.1"};
    TimeManager::port = chronyd.port();

    TimeManager::Init();
    ASSERT_TRUE(test::StepUntil(engine, [] { return TimeManager::enabled(); }));
    const auto system = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    // Both values are whole seconds, so a tick between the two readings may show as a difference
    // of 1.
    EXPECT_LE(std::abs(TimeManager::timestamp() - system), 1);
  }
  TimeManager::Reset();
}

}  // namespace
}  // namespace hatchway
