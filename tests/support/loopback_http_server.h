#pragma once
// An HTTP server on 127.0.0.1 with an ephemeral port, for tests. It listens from the
// constructor on and stops in the destructor (which cuts short any delay still running).
// Paths without answers get 404.
//
//   LoopbackHttpServer server;
//   server.Set("/a.ab", {.body = bytes, .delay = 100ms});
//   auto req = http.Get(server.Url("/a.ab"));
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hatchway {

class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body{};
    std::vector<std::pair<std::string, std::string>> headers{};  // e.g. {"Location", url}
    std::chrono::milliseconds delay{0};  // before the answer starts
    // A slow body: sent in pieces of this many bytes with a pause before each; 0 = at once.
    std::size_t pieceSize = 0;
    std::chrono::milliseconds pause{0};
    // Closes the connection after this many body bytes. With Content-Length (the default)
    // the body is then shorter than announced; with `chunked` the final chunk never comes.
    std::size_t cutAfter = kWhole;
    bool chunked = false;

    static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Replaces what the path answers and resets its hit count. A path ending in "*" answers every
  // path that begins with the rest and has no route of its own (hits are counted under it).
  void Set(const std::string& path, Answer answer);
  // The n-th hit gets answers[n], hits past the end the last one (e.g. fail twice, then serve).
  void Set(const std::string& path, std::vector<Answer> answers);

  int port() const;
  std::string Url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path
  // Requests for the path since its last Set, 404s included.
  int Hits(const std::string& path) const;
  // Every request's path so far, in order of arrival.
  std::vector<std::string> Requested() const;
  // Client connections accepted so far (fewer than requests when connections are kept alive).
  int Connections() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hatchway
