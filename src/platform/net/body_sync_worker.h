#pragma once
// Puts the files of bodies that have all arrived on disk, on threads of its own, so the network
// thread goes on with the other transfers meanwhile (internal to platform/net).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/web_request_state.h"

namespace hatchway {

class BodySyncWorker {
 public:
  BodySyncWorker();   // starts the threads
  ~BodySyncWorker();  // Stop()
  BodySyncWorker(const BodySyncWorker&) = delete;
  BodySyncWorker& operator=(const BodySyncWorker&) = delete;

  // Syncs the request's body file and keeps a copy for the request to read, then finishes it
  // with status: a success, or a data processing error when the body could not be kept.
  // Not after Stop.
  void Add(std::shared_ptr<WebRequest::State> state, long status);
  // Finishes every sync already added, then joins the threads.
  void Stop();

 private:
  // A few files at once: one after another, each one's wait for the disk and its copy add up
  // (a sixth slower on 20 bundles of 8 MiB).
  static constexpr std::size_t kThreads = 4;

  struct Job {
    std::shared_ptr<WebRequest::State> state;
    long status;
  };
  void Run();

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hatchway
