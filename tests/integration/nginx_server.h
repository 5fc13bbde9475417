#pragma once
// nginx in its own prefix on a free loopback port, serving a content folder with the
// production server block deploy/nginx.conf.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace hatchway::test {

inline const char* const kNginx = "/usr/sbin/nginx";

class Nginx {
 public:
  // Tries a few ports; running() tells whether one worked. Pid, logs and temporary files stay
  // in prefix. Workers drop to an unprivileged user when the test runs as root, so root and
  // the folders above it must be readable by others.
  Nginx(const std::filesystem::path& root, const TempDir& prefix);

  bool running() const { return process_ != nullptr; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::optional<int> Stop();

 private:
  // Answers within 10 s, or ended (the port may have been taken meanwhile).
  bool WaitReady(ChildProcess& process);

  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace hatchway::test
