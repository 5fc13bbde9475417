#include "serve/connection_threads.h"

#include <thread>

namespace hatchway {

void ConnectionThreads::enqueue(std::function<void()> fn) {
  {
    std::unique_lock lock(mu_);
    changed_.wait(lock, [this] { return running_ < limit_; });
    ++running_;
  }
  std::thread([this, fn = std::move(fn)]() mutable {
    fn();
    fn = nullptr;
    // Notified under the lock: once it is released, shutdown may return and this object go.
    std::lock_guard lock(mu_);
    --running_;
    changed_.notify_all();
  }).detach();
}

void ConnectionThreads::shutdown() {
  std::unique_lock lock(mu_);
  changed_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace hatchway
