#pragma once
// Puts the files of bodies that have all arrived on disk, one after another on a thread of its
// own, so the network thread goes on with the other transfers meanwhile (internal to
// platform/net).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/web_request_state.h"

namespace hatchway {

class BodySyncWorker {
 public:
  BodySyncWorker();   // starts the thread
  ~BodySyncWorker();  // Stop()
  BodySyncWorker(const BodySyncWorker&) = delete;
  BodySyncWorker& operator=(const BodySyncWorker&) = delete;

  // Syncs the request's body file and keeps a copy for the request to read, then finishes it
  // with status: a success, or a data processing error when the body could not be kept.
  // Not after Stop.
  void Add(std::shared_ptr<WebRequest::State> state, long status);
  // Finishes every sync already added, then joins the thread.
  void Stop();

 private:
  struct Job {
    std::shared_ptr<WebRequest::State> state;
    long status;
  };
  void Run();

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace hatchway
