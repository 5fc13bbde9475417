#pragma once
// Hashes received bodies as they arrive, on threads of its own, so that the network thread only
// copies each piece and goes on receiving: hashing on it cost a third of the throughput of large
// bundles on loopback (internal to platform/net).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/web_request_state.h"

namespace hatchway {

class BodyHasher {
 public:
  BodyHasher();   // starts the threads
  ~BodyHasher();  // Stop()
  BodyHasher(const BodyHasher&) = delete;
  BodyHasher& operator=(const BodyHasher&) = delete;

  // Adds a piece to the state's hash, after the pieces added before it.
  void Add(const std::shared_ptr<WebRequest::State>& state, const char* data, std::size_t n);
  // Returns once every piece added for the state is in its hash.
  void Drain(WebRequest::State& state);
  // Finishes what was added, then joins the threads.
  void Stop();

 private:
  static constexpr std::size_t kThreads = 2;
  void Run();

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<WebRequest::State>> ready_;  // states with pieces and no thread on them
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hatchway
