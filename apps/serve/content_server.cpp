#include "serve/content_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>

#include "platform/storage/paths.h"
#include "serve/byte_range.h"
#include "serve/connection_threads.h"
#include "serve/file_validator.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::string_view kVersionPrefix = "/rs_";
constexpr std::string_view kVersionInfix = "_re/";
constexpr std::size_t kGuidDigits = 32;
// As many connections at once as nginx's usual worker_connections; each is a thread.
constexpr std::size_t kMaxConnections = 768;

bool IsLowerHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "/rs_<guid>_re/<appver>.dat" gives "<appver>.dat"; anything else nullopt.
std::optional<std::string> VersionFile(std::string_view path) {
  const std::size_t nameAt = kVersionPrefix.size() + kGuidDigits + kVersionInfix.size();
  if (path.size() <= nameAt || !path.starts_with(kVersionPrefix) ||
      !IsLowerHex(path.substr(kVersionPrefix.size(), kGuidDigits)) ||
      path.substr(kVersionPrefix.size() + kGuidDigits, kVersionInfix.size()) != kVersionInfix) {
    return std::nullopt;
  }
  const std::string_view name = path.substr(nameAt);
  if (!name.ends_with(".dat") || name.find('/') != std::string_view::npos) return std::nullopt;
  return std::string(name);
}

// A name starting with "." is hidden: staging folders, half-written temporary files.
bool HasHiddenPart(std::string_view path) {
  return path.starts_with('.') || path.find("/.") != std::string_view::npos;
}

// Opens root/relative (a safe relative path) for reading, refusing symbolic links below root as
// nginx's disable_symlinks does: one could lead anywhere on the host. -1 when it cannot.
int OpenBeneath(const fs::path& root, std::string_view relative) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t start = 0; fd >= 0;) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    const std::string part(relative.substr(start, end - start));
    const bool last = end == relative.size();
    // Non-blocking, so that a FIFO put in the folder does not hang the connection.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
    const int next = ::openat(fd, part.c_str(), flags);
    ::close(fd);
    fd = next;
    if (last) break;
    start = end + 1;
  }
  return fd;
}

struct Fd {
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int fd;
};

std::optional<int> PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return std::nullopt;
}

// The socket of a connection, found by its two ports: httplib does not hand it out.
int SocketOf(int localPort, int remotePort) {
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  const int last = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536));
  for (int fd = 0; fd < last; ++fd) {
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
      continue;
    if (PortOf(local) == localPort && PortOf(peer) == remotePort) return fd;
  }
  return -1;
}

// Drops the connection with RST at once (a disconnect by AF_UNSPEC); httplib's own close of the
// now unconnected socket later sends nothing.
void Reset(int fd) {
  sockaddr unspecified{};
  unspecified.sa_family = AF_UNSPEC;
  ::connect(fd, &unspecified, sizeof unspecified);
}

void SetText(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace

struct ContentServer::Impl {
  ServeOptions options;
  httplib::Server server;
  std::thread thread;
  int port = -1;
  int listening = -1;  // httplib's listening socket
  std::mutex mu;
  std::condition_variable wake;
  bool stopping = false;

  // Sleeps up to ms; ends early when the server stops.
  void Delay(int ms) {
    std::unique_lock lock(mu);
    wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
  }

  // The file below root (relative to it) for a request path, or the error status to answer with.
  std::variant<std::string, int> Resolve(const std::string& path) const {
    std::string relative;
    if (auto version = VersionFile(path)) {
      relative = *version;
    } else {
      if (path.empty() || path.front() != '/') return 400;
      relative = path.substr(1);
      if (relative.empty() || relative.back() == '/') return 404;  // no folder listings
    }
    if (!IsSafeRelativePath(relative)) return 400;
    if (HasHiddenPart(relative)) return 404;
    return relative;
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    std::string note;
    if (auto ms = options.faults.DelayFor(req.path)) {
      Delay(*ms);
      note += " delayed " + std::to_string(*ms) + " ms";
    }
    Serve(req, res, note);
    if (options.verbose) {
      std::fprintf(stderr, "%s %s %d%s\n", req.method.c_str(), req.path.c_str(), res.status, note.c_str());
    }
  }

  void Serve(const httplib::Request& req, httplib::Response& res, std::string& note) {
    const std::string& path = req.path;
    if (auto code = options.faults.StatusFor(path)) {
      note += " injected";
      return SetText(res, *code, "injected status " + std::to_string(*code) + "\n");
    }
    const auto resolved = Resolve(path);
    if (const int* status = std::get_if<int>(&resolved)) {
      return SetText(res, *status, *status == 400 ? "bad path\n" : "not found\n");
    }
    auto file = std::make_shared<Fd>(OpenBeneath(options.root, std::get<std::string>(resolved)));
    struct stat st;
    if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) return SetText(res, 404, "not found\n");
    const auto fileSize = static_cast<std::size_t>(st.st_size);
    // The range is answered here; httplib would cut the body a second time, and unchecked.
    const_cast<httplib::Request&>(req).ranges.clear();
    const FileValidator validator = ValidatorOf(st);
    res.set_header("ETag", validator.etag);
    res.set_header("Last-Modified", validator.lastModified);
    // A range of another version of the file than the client holds would corrupt its copy.
    const bool rangeHolds = IfRangeHolds(req.get_header_value("If-Range"), validator);
    const ByteRange range = rangeHolds ? ParseByteRange(req.get_header_value("Range"), fileSize) : ByteRange{};
    if (req.has_header("Range")) {
      note += " range " + req.get_header_value("Range") + (rangeHolds ? "" : " (If-Range differs: whole file)");
    }
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
      SetText(res, 416, "range not satisfiable\n");
      res.set_header("Content-Range", "bytes */" + std::to_string(fileSize));
      return;
    }
    res.status = 200;
    std::size_t from = 0;
    std::size_t size = fileSize;
    if (range.kind == ByteRange::Kind::Part) {
      res.status = 206;
      from = range.first;
      size = range.last - range.first + 1;
      res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                          "/" + std::to_string(fileSize));
    }
    // Bytes sent before the connection is dropped on purpose.
    std::size_t limit = size;
    const bool reset = options.faults.Resets(path);
    if (options.faults.Closes(path)) {
      limit = 0;
      note += " closed";
    } else if (reset) {
      limit = size / 2;
      note += " reset";
    } else if (options.faults.Truncates(path)) {
      limit = size / 2;
      note += " truncated";
    } else if (auto cut = options.faults.CutAfter(path); cut && static_cast<std::size_t>(*cut) < size) {
      limit = static_cast<std::size_t>(*cut);
      note += " cut";
    }
    const auto stall = options.faults.StallAfter(path);
    if (stall && static_cast<std::size_t>(*stall) < limit) {
      limit = static_cast<std::size_t>(*stall);
      note += " stalled";
    }
    // Only a part of the file is said; a line without it sent the whole.
    if (limit != fileSize) note += " body " + std::to_string(limit);
    // A provider of no bytes would go out without a length.
    if (size == 0) return res.set_content("", "application/octet-stream");
    auto buffer = std::make_shared<std::vector<char>>(std::min(size, kChunk));
    res.set_content_provider(
        size, "application/octet-stream",
        [this, file, buffer, from, limit, reset, stalls = stall.has_value(), localPort = req.local_port,
         remotePort = req.remote_port](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          if (offset >= limit) {
            if (stalls) Delay(3'600'000);
            if (reset) {
              if (const int fd = SocketOf(localPort, remotePort); fd >= 0) Reset(fd);
            }
            return false;  // makes the server close the connection
          }
          const std::size_t want = std::min({length, buffer->size(), limit - offset});
          const ssize_t got = ::pread(file->fd, buffer->data(), want, static_cast<off_t>(from + offset));
          return got > 0 && sink.write(buffer->data(), static_cast<std::size_t>(got));
        });
  }
};

ContentServer::ContentServer(ServeOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Start() {
  Impl& s = *impl_;
  s.server.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) { s.Handle(req, res); });
  s.server.new_task_queue = [] { return new ConnectionThreads(kMaxConnections); };
  // Header and body go out in separate sends; without this the body of a small file waits
  // for the client's delayed acknowledgement of the header (some 40 ms a request). Set on the
  // listening socket, whose connections inherit it.
  s.server.set_tcp_nodelay(true);
  s.server.set_keep_alive_max_count(1000);
  // Idle connections are only noticed to close after this; keep it short so Stop is quick.
  s.server.set_keep_alive_timeout(2);
  s.server.set_socket_options([&s](int fd) {
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    s.listening = fd;
  });
  if (s.options.port == 0) {
    s.port = s.server.bind_to_any_port("127.0.0.1");
  } else if (s.server.bind_to_port("127.0.0.1", s.options.port)) {
    s.port = s.options.port;
  }
  if (s.port < 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(s.options.port));
  // httplib listens with a queue of 5. Connections of a burst beyond it see their first bytes
  // dropped and sent again, later than the keep-alive time-out, which then closes them unanswered.
  ::listen(s.listening, SOMAXCONN);
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
}

void ContentServer::Stop() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mu);
    s.stopping = true;
  }
  s.wake.notify_all();
  s.server.stop();
  if (s.thread.joinable()) s.thread.join();
}

int ContentServer::port() const { return impl_->port; }

std::string ContentServer::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

}  // namespace hatchway
