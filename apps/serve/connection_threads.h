#pragma once
// Runs each connection of the server on a thread of its own, so that clients which send their
// request slowly only hold their own connection: a fixed pool of threads would be theirs once
// they hold as many connections as it has threads.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace hatchway {

class ConnectionThreads : public httplib::TaskQueue {
 public:
  // Past limit connections at once the next one waits (in the listen queue) for one to end.
  explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
  ~ConnectionThreads() override { shutdown(); }

  void enqueue(std::function<void()> fn) override;
  // Waits for every running connection to end.
  void shutdown() override;

 private:
  std::size_t limit_;
  std::size_t running_ = 0;
  std::mutex mu_;
  std::condition_variable changed_;
};

}  // namespace hatchway
