#include "integration/nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "integration/curl_fetch.h"
#include "integration/file_text.h"

namespace hatchway::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

}  // namespace

Nginx::Nginx(const fs::path& root, const TempDir& prefix) {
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
    auto process = std::make_unique<ChildProcess>(
        std::vector<std::string>{kNginx, "-p", p.string(), "-c", conf.string(), "-g", "daemon off;"},
        p / "stderr.log");
    if (WaitReady(*process)) process_ = std::move(process);
  }
}

std::optional<int> Nginx::Stop() { return process_->Stop(SIGQUIT, 10s); }

bool Nginx::WaitReady(ChildProcess& process) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    if (Fetch(url() + "/1.0.dat", 500).code == CURLE_OK) return true;
    if (process.Exited()) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

}  // namespace hatchway::test
