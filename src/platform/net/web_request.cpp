/*
 * Drives one request from the caller's side: settings go into a shared State, sending hands that
 * State to the client's network thread, and the outcome is read back from it by polling. Finish
 * settles the outcome, whichever thread calls it. Until then the getters for result, code, error,
 * digest and body give empty or in-progress values.
 */
#include "platform/net/web_request.h"

#include <algorithm>

#include "platform/net/resumed_body.h"
#include "platform/net/web_request_state.h"

namespace hatchway {

const char* ToString(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress:
      return "InProgress";
    case WebRequestResult::Success:
      return "Success";
    case WebRequestResult::ConnectionError:
      return "ConnectionError";
    case WebRequestResult::ProtocolError:
      return "ProtocolError";
    case WebRequestResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "Unknown";
}

// The first caller wins; later ones change nothing and get false, so a sync that succeeds after an
// abort stays aborted. done is stored last, with release, so a thread that loads it with acquire
// also sees the three fields.
bool WebRequest::State::Finish(WebRequestResult r, long code, std::string text) {
  std::lock_guard lock(mu);
  if (done.load(std::memory_order_relaxed)) return false;
  result = r;
  responseCode = code;
  error = std::move(text);
  done.store(true, std::memory_order_release);
  return true;
}

WebRequest::WebRequest(HttpClient& client, std::string url)
    : url_(std::move(url)), state_(std::make_shared<State>()) {
  state_->url = url_;
  state_->client = client.impl_;
}

WebRequest::~WebRequest() { Abort(); }

// Ignored once sent, as the network thread may be using the path by then.
void WebRequest::WriteBodyTo(std::filesystem::path target) {
  if (!state_->sent) state_->bodyTarget = std::move(target);
}

void WebRequest::ResumeWith(std::filesystem::path partial) {
  if (!state_->sent) state_->partial = std::move(partial);
}

bool WebRequest::CommitBodyFile() {
  if (!isDone() || state_->result != WebRequestResult::Success || !state_->bodyFile) return false;
  // Moving the file out makes a second call return false.
  auto file = std::move(state_->bodyFile);
  file->Commit(/*syncFolder=*/false);  // a download lost to a power cut is fetched again
  // The committed body needs no resuming, so its validator goes too.
  if (!state_->partial.empty()) {
    std::error_code ec;
    std::filesystem::remove(ValidatorFileOf(state_->partial), ec);
  }
  return true;
}

void WebRequest::SendWebRequest() {
  if (state_->sent) return;
  state_->sent = true;
  // A negative timeout becomes 0, which curl takes as no time limit.
  state_->timeout = std::max(timeout, 0);
  state_->maxBytes = maxBytes;
  state_->expectedSha256 = expectedSha256;
  if (expectedSha256) state_->hash = std::make_unique<Sha256>();
  if (auto client = state_->client.lock()) {
    Submit(*client, state_);
  } else {
    state_->Finish(WebRequestResult::ConnectionError, 0, "The HTTP client is gone");
  }
}

void WebRequest::Abort() {
  if (!state_->Finish(WebRequestResult::ConnectionError, 0, "Request aborted")) return;
  // The network thread drops the transfer when it sees the outcome; wake it so it does now.
  if (auto client = state_->client.lock(); client && state_->sent) Wake(*client);
}

bool WebRequest::isDone() const { return state_->done.load(std::memory_order_acquire); }

// Turns false before isDone turns true while a fully received body is still being synced to its
// file.
bool WebRequest::isTransferring() const {
  return !isDone() && !state_->transferEnded.load(std::memory_order_acquire);
}

WebRequestResult WebRequest::result() const {
  return isDone() ? state_->result : WebRequestResult::InProgress;
}

long WebRequest::responseCode() const { return isDone() ? state_->responseCode : 0; }

std::string WebRequest::error() const { return isDone() ? state_->error : std::string(); }

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  const auto expected = state_->expected.load(std::memory_order_relaxed);
  // Zero or less means the length is unknown. Otherwise 25 of 100 bytes gives 0.25, and anything
  // past the expected length is capped at 1.
  if (expected <= 0) return 0.0f;
  const auto received = state_->received.load(std::memory_order_relaxed);
  return std::min(1.0f, static_cast<float>(static_cast<double>(received) /
                                           static_cast<double>(expected)));
}

std::uint64_t WebRequest::downloadedBytes() const {
  return state_->received.load(std::memory_order_relaxed);
}

const std::vector<std::uint8_t>& WebRequest::data() const {
  static const std::vector<std::uint8_t> kNothing;
  if (!isDone()) return kNothing;
  State& state = *state_;
  // The first call reads the private copy into memory and drops it; later calls return the same
  // bytes. A failed read leaves the body empty and is not tried again.
  if (state.bodyInFile && !state.bodyReadBack && state.result == WebRequestResult::Success) {
    state.bodyReadBack = true;
    try {
      if (state.bodyCopy) state.body = state.bodyCopy->Read();
    } catch (const std::exception&) {
      state.body.clear();
    }
    state.bodyCopy.reset();
  }
  return state.body;
}

std::optional<Sha256Digest> WebRequest::bodySha256() const {
  return isDone() ? state_->digest : std::nullopt;
}

std::string WebRequest::text() const {
  const auto& bytes = data();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace hatchway
