#include "support/loopback_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace hatchway {

struct LoopbackHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;

  mutable std::mutex mu;
  std::condition_variable stopped;
  bool stopping = false;
  std::map<std::string, std::vector<Answer>> routes;
  std::map<std::string, int> hits;
  std::set<int> clientPorts;
  std::vector<std::string> requested;

  // The route of a path: its own, else the first "prefix*" route it begins with, else itself.
  std::string RouteOf(const std::string& path) const {
    if (routes.count(path)) return path;
    for (const auto& [key, answers] : routes) {
      if (key.ends_with('*') && path.starts_with(std::string_view(key).substr(0, key.size() - 1))) return key;
    }
    return path;
  }

  // False when the server stops during the wait.
  bool Wait(std::chrono::milliseconds ms) {
    std::unique_lock lock(mu);
    return !stopped.wait_for(lock, ms, [this] { return stopping; });
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    Answer answer;
    {
      std::lock_guard lock(mu);
      clientPorts.insert(req.remote_port);
      requested.push_back(req.path);
      const std::string route = RouteOf(req.path);
      const auto hit = static_cast<std::size_t>(hits[route]++);
      const auto it = routes.find(route);
      if (it == routes.end()) {
        res.status = 404;
        return;
      }
      answer = it->second[std::min(hit, it->second.size() - 1)];
    }
    if (!Wait(answer.delay)) {
      res.status = 503;  // stopped while waiting: never pass for the real answer
      return;
    }
    res.status = answer.status;
    for (const auto& [name, value] : answer.headers) res.set_header(name, value);
    constexpr const char* kType = "application/octet-stream";
    if (answer.pieceSize == 0 && answer.cutAfter == Answer::kWhole && !answer.chunked) {
      res.set_content(answer.body, kType);
      return;
    }
    auto a = std::make_shared<const Answer>(std::move(answer));
    // Returning false makes httplib drop the connection, which is how a body gets cut.
    auto send = [this, a](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= a->cutAfter) return false;
      if (offset >= a->body.size()) {
        sink.done();
        return true;
      }
      std::size_t n = std::min(a->body.size(), a->cutAfter) - offset;
      if (a->pieceSize > 0) {
        n = std::min(n, a->pieceSize);
        if (!Wait(a->pause)) return false;
      }
      return sink.write(a->body.data() + offset, n);
    };
    if (a->chunked) {
      res.set_chunked_content_provider(kType, send);
    } else {
      res.set_content_provider(a->body.size(), kType,
                               [send](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 return send(offset, sink);
                               });
    }
  }
};

LoopbackHttpServer::LoopbackHttpServer() : impl_(std::make_unique<Impl>()) {
  auto& server = impl_->server;
  // Plenty of workers, so that many slow answers can be in flight at once.
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Idle kept-alive connections hold a worker; do not let them delay the stop for long.
  server.set_keep_alive_timeout(1);
  server.set_keep_alive_max_count(1000);  // as production servers do
  server.set_tcp_nodelay(true);
  server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Serve(req, res);
  });
  impl_->port = server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("LoopbackHttpServer: cannot bind 127.0.0.1");
  impl_->thread = std::thread([&server] { server.listen_after_bind(); });
  // stop() is ignored until the listen loop runs, so wait for it (bounded).
  for (int i = 0; i < 5000 && !server.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server.is_running()) {
    impl_->thread.join();  // listen_after_bind gave up
    throw std::runtime_error("LoopbackHttpServer: listen loop did not start");
  }
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  impl_->server.stop();
  impl_->thread.join();
}

void LoopbackHttpServer::Set(const std::string& path, Answer answer) {
  Set(path, std::vector<Answer>{std::move(answer)});
}

void LoopbackHttpServer::Set(const std::string& path, std::vector<Answer> answers) {
  if (answers.empty()) throw std::invalid_argument("LoopbackHttpServer::Set: no answer");
  std::lock_guard lock(impl_->mu);
  impl_->routes[path] = std::move(answers);
  impl_->hits[path] = 0;
}

int LoopbackHttpServer::port() const { return impl_->port; }

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int LoopbackHttpServer::Hits(const std::string& path) const {
  std::lock_guard lock(impl_->mu);
  const auto it = impl_->hits.find(path);
  return it == impl_->hits.end() ? 0 : it->second;
}

int LoopbackHttpServer::Connections() const {
  std::lock_guard lock(impl_->mu);
  return static_cast<int>(impl_->clientPorts.size());
}

std::vector<std::string> LoopbackHttpServer::Requested() const {
  std::lock_guard lock(impl_->mu);
  return impl_->requested;
}

}  // namespace hatchway
