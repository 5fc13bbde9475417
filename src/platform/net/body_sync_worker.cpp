#include "platform/net/body_sync_worker.h"

#include <exception>
#include <string>
#include <utility>

namespace hatchway {

namespace {

using State = WebRequest::State;

// A body that cannot be synced or kept fails the transfer, as what came is only in the file.
// Returns why, or nothing.
std::string SyncBodyFile(State& state) {
  std::lock_guard lock(state.mu);
  if (state.done.load(std::memory_order_relaxed) || state.bodyTarget.empty()) return {};
  try {
    // An empty body never called the writer: its file is made here.
    if (!state.bodyFile) state.bodyFile = std::make_unique<AtomicFile>(state.bodyTarget);
    state.bodyFile->Sync();
  } catch (const std::exception& e) {
    state.bodyFile.reset();
    return state.bodyInFile ? e.what() : std::string();
  }
  if (!state.bodyInFile) return {};
  try {
    state.bodyCopy = std::make_unique<PrivateCopy>(state.bodyFile->path());
  } catch (const std::exception&) {
    // No room for the copy: the request keeps its body in memory instead.
    try {
      state.body = ReadFileBytes(state.bodyFile->path());
      state.bodyInFile = false;
    } catch (const std::exception& e) {
      state.bodyFile.reset();
      return e.what();
    }
  }
  return {};
}

}  // namespace

BodySyncWorker::BodySyncWorker() {
  threads_.reserve(kThreads);
  for (std::size_t i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
}

BodySyncWorker::~BodySyncWorker() { Stop(); }

void BodySyncWorker::Add(std::shared_ptr<State> state, long status) {
  {
    std::lock_guard lock(mu_);
    jobs_.push_back({std::move(state), status});
  }
  wake_.notify_one();
}

void BodySyncWorker::Stop() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void BodySyncWorker::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    std::string failure = SyncBodyFile(*job.state);
    job.state->Finish(failure.empty() ? WebRequestResult::Success : WebRequestResult::DataProcessingError, job.status,
                      std::move(failure));
    job.state.reset();
    lock.lock();
  }
}

}  // namespace hatchway
