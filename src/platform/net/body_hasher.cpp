#include "platform/net/body_hasher.h"

#include <utility>

namespace hatchway {

using State = WebRequest::State;

BodyHasher::BodyHasher() {
  threads_.reserve(kThreads);
  for (std::size_t i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
}

BodyHasher::~BodyHasher() { Stop(); }

void BodyHasher::Add(const std::shared_ptr<State>& state, const char* data, std::size_t n) {
  {
    std::lock_guard lock(state->hashMu);
    // Pieces hashed already lend their buffers: a fresh one of curl's 128 KiB is a mapping of
    // its own, made and unmade each time.
    std::vector<char> piece;
    if (!state->hashSpare.empty()) {
      piece = std::move(state->hashSpare.back());
      state->hashSpare.pop_back();
    }
    piece.assign(data, data + n);
    state->hashPending.push_back(std::move(piece));
    // One thread at a time takes a state's pieces, so they go into its hash in order.
    if (state->hashing) return;
    state->hashing = true;
  }
  {
    std::lock_guard lock(mu_);
    ready_.push_back(state);
  }
  wake_.notify_one();
}

void BodyHasher::Drain(State& state) {
  std::unique_lock lock(state.hashMu);
  state.hashIdle.wait(lock, [&] { return !state.hashing; });
}

void BodyHasher::Stop() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void BodyHasher::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
    if (ready_.empty()) return;
    std::shared_ptr<State> state = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    for (;;) {
      std::vector<char> piece;
      {
        std::lock_guard stateLock(state->hashMu);
        if (state->hashPending.empty()) {
          state->hashing = false;
          state->hashIdle.notify_all();
          break;
        }
        piece = std::move(state->hashPending.front());
        state->hashPending.pop_front();
      }
      state->hash->Update({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
      std::lock_guard stateLock(state->hashMu);
      state->hashSpare.push_back(std::move(piece));
    }
    state.reset();
    lock.lock();
  }
}

}  // namespace hatchway
