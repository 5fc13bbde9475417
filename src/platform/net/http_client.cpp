#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/net/body_hasher.h"
#include "platform/net/body_sync_worker.h"
#include "platform/net/resumed_body.h"
#include "platform/net/web_request_state.h"

namespace hatchway {

namespace {

using State = WebRequest::State;

constexpr long kMaxRedirects = 10;
constexpr long kBufferSize = 128 * 1024;  // fewer write calls for bundles of several MiB
constexpr long kMaxCachedConnections = 16;
constexpr int kIdleWaitMs = 1000;
// A Content-Length beyond this is not trusted for reserving memory up front.
constexpr curl_off_t kMaxReserve = curl_off_t{256} << 20;

struct Transfer {
  std::shared_ptr<State> state;
  CURL* easy = nullptr;
  bool sized = false;
  curl_slist* headers = nullptr;
  BodyHasher* hasher = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
};

enum class Stored { InFile, InMemory, Failed };

// Runs on the network thread, under the state's lock. A file that cannot be made, or whose
// first write fails, is dropped and the body is kept in memory for the caller to write; a
// write that fails later fails the transfer, as what came before is only in the file.
Stored WriteToBodyFile(State& state, const char* data, size_t n) {
  if (state.bodyTarget.empty()) return Stored::InMemory;
  const bool first = state.received.load(std::memory_order_relaxed) == 0;
  try {
    if (!state.bodyFile) state.bodyFile = std::make_unique<AtomicFile>(state.bodyTarget);
    state.bodyFile->Write({reinterpret_cast<const std::uint8_t*>(data), n});
    state.bodyInFile = true;
    return Stored::InFile;
  } catch (const std::exception& e) {
    state.bodyFile.reset();
    if (first) {
      state.bodyTarget.clear();
      return Stored::InMemory;
    }
    state.fileError = e.what();
    return Stored::Failed;
  }
}

// Runs on the network thread. A body kept in memory is reserved whole once the length is
// known, so it is copied once, from curl's buffer into the request.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  State& state = *transfer.state;
  const size_t n = size * count;
  std::lock_guard lock(state.mu);
  if (state.done.load(std::memory_order_relaxed)) return CURL_WRITEFUNC_ERROR;  // aborted
  if (!transfer.sized) {
    transfer.sized = true;
    curl_off_t length = -1;
    if (!state.partial.empty() && !state.bodyTarget.empty()) {
      // Sets the length with the kept bytes in it: progress must never see the rest's alone.
      long status = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
      TakeTheAnswer(state, transfer.easy, status);
    } else if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
      state.expected.store(length, std::memory_order_relaxed);
    }
  }
  // What came so far is never past the limit, so this cannot wrap.
  if (n > state.maxBytes - state.received.load(std::memory_order_relaxed)) {
    state.overLimit = true;
    return CURL_WRITEFUNC_ERROR;
  }
  switch (WriteToBodyFile(state, data, n)) {
    case Stored::Failed:
      return CURL_WRITEFUNC_ERROR;
    case Stored::InMemory:
      try {
        const auto expected = state.expected.load(std::memory_order_relaxed);
        if (state.body.empty() && expected > 0) state.body.reserve(static_cast<size_t>(std::min(expected, kMaxReserve)));
        state.body.insert(state.body.end(), data, data + n);
      } catch (const std::bad_alloc&) {
        return CURL_WRITEFUNC_ERROR;
      }
      break;
    case Stored::InFile:
      break;
  }
  if (state.hash) transfer.hasher->Add(transfer.state, data, n);
  state.received.fetch_add(n, std::memory_order_relaxed);
  return n;
}

// Everything that keeps the body from arriving whole is a connection error, a cut-off body
// (CURLE_PARTIAL_FILE) and a missing file:// file included; only failures to take in or
// decode what did arrive are data processing errors.
WebRequestResult Classify(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return WebRequestResult::Success;
    case CURLE_WRITE_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_CONTENT_ENCODING:
      return WebRequestResult::DataProcessingError;
    default:
      return WebRequestResult::ConnectionError;
  }
}

// A body whose digest is not the expected one fails the transfer and loses its file; true when
// the body may go on.
bool CheckDigest(State& state, long status, BodyHasher& hasher) {
  if (!state.hash) return true;
  hasher.Drain(state);
  std::unique_lock lock(state.mu);
  state.digest = state.hash->Final();
  state.hash.reset();
  if (state.digest == state.expectedSha256) return true;
  if (state.bodyFile) state.bodyFile->Discard();  // a resumed body starts over next time
  state.bodyFile.reset();
  state.bodyInFile = false;
  state.body.clear();
  const std::string why = "the body's SHA-256 " + ToHex(*state.digest) + " is not the listed " +
                          ToHex(*state.expectedSha256);
  lock.unlock();
  state.Finish(WebRequestResult::DataProcessingError, status, why);
  return false;
}

}  // namespace

struct HttpClient::Impl {
  Impl();
  ~Impl();
  void Stop();

  CURLM* multi = nullptr;
  std::mutex mu;
  std::vector<std::shared_ptr<State>> incoming;  // sent, not yet picked up by the network thread
  bool stopping = false;
  std::thread thread;
  // Fed by the network thread, so stopped after it.
  BodySyncWorker syncs;
  BodyHasher hashers;

 private:
  // Network thread only.
  void Run();
  void Start(std::shared_ptr<State> state);
  void Complete(CURL* easy, CURLcode code);
  void DropAborted();
  void Release(Transfer& transfer);
  std::vector<std::unique_ptr<Transfer>> active_;
};

HttpClient::Impl::Impl() {
  // Once per process, before any thread uses curl; never undone, other clients may follow.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) throw std::runtime_error("curl_global_init failed");
  multi = curl_multi_init();
  if (multi == nullptr) throw std::runtime_error("curl_multi_init failed");
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
  thread = std::thread([this] { Run(); });
}

HttpClient::Impl::~Impl() {
  Stop();
  curl_multi_cleanup(multi);
}

void HttpClient::Impl::Stop() {
  {
    std::lock_guard lock(mu);
    stopping = true;
  }
  curl_multi_wakeup(multi);
  if (thread.joinable()) thread.join();
  syncs.Stop();
  hashers.Stop();
}

void HttpClient::Impl::Run() {
  for (;;) {
    std::vector<std::shared_ptr<State>> fresh;
    {
      std::lock_guard lock(mu);
      if (stopping) break;
      fresh.swap(incoming);
    }
    for (auto& state : fresh) Start(std::move(state));
    DropAborted();
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) Complete(msg->easy_handle, msg->data.result);
    }
    curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
  }
  for (auto& transfer : active_) {
    transfer->state->Finish(WebRequestResult::ConnectionError, 0, "The HTTP client was shut down");
    Release(*transfer);
  }
  active_.clear();
  std::lock_guard lock(mu);
  for (auto& state : incoming) {
    state->Finish(WebRequestResult::ConnectionError, 0, "The HTTP client was shut down");
  }
  incoming.clear();
}

void HttpClient::Impl::Start(std::shared_ptr<State> state) {
  if (state->done.load(std::memory_order_acquire)) return;  // aborted before it got here
  auto transfer = std::make_unique<Transfer>();
  transfer->state = std::move(state);
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    transfer->state->Finish(WebRequestResult::ConnectionError, 0, "curl_easy_init failed");
    return;
  }
  transfer->easy = easy;
  transfer->hasher = &hashers;
  curl_easy_setopt(easy, CURLOPT_URL, transfer->state->url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may send us elsewhere on the web, never into the local file system.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(transfer->state->timeout));
  // Refuses an announced length past the limit before any of the body comes.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::uint64_t>(transfer->state->maxBytes,
                                                                   std::numeric_limits<curl_off_t>::max())));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (!transfer->state->partial.empty()) transfer->headers = AskForTheRest(*transfer->state, easy);
  if (const CURLMcode added = curl_multi_add_handle(multi, easy); added != CURLM_OK) {
    transfer->state->Finish(WebRequestResult::ConnectionError, 0, curl_multi_strerror(added));
    curl_easy_cleanup(easy);
    return;
  }
  active_.push_back(std::move(transfer));
}

void HttpClient::Impl::Complete(CURL* easy, CURLcode code) {
  const auto it = std::find_if(active_.begin(), active_.end(),
                               [easy](const auto& t) { return t->easy == easy; });
  if (it == active_.end()) return;
  Transfer& transfer = **it;
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  AfterTransfer(*transfer.state, status);
  if (code == CURLE_OK && status < 400 && !CheckDigest(*transfer.state, status, hashers)) {
    // Refused: its file is dropped unwritten.
  } else if (code == CURLE_OK && status >= 400) {
    transfer.state->Finish(WebRequestResult::ProtocolError, status,
                           "HTTP error " + std::to_string(status));
  } else if (code == CURLE_OK && !transfer.state->bodyTarget.empty()) {
    // The body's file reaches the disk off the main thread, so the main thread only renames it.
    transfer.state->transferEnded.store(true, std::memory_order_release);
    syncs.Add(transfer.state, status);
  } else if (code == CURLE_OK) {
    transfer.state->Finish(WebRequestResult::Success, status, {});
  } else if (transfer.state->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    transfer.state->Finish(WebRequestResult::ConnectionError, status,
                           "The body is longer than " + std::to_string(transfer.state->maxBytes) + " bytes");
  } else {
    const char* text = !transfer.state->fileError.empty() ? transfer.state->fileError.c_str()
                       : transfer.errorText[0] != '\0'    ? transfer.errorText
                                                           : curl_easy_strerror(code);
    transfer.state->Finish(Classify(code), status, text);
  }
  Release(transfer);
  active_.erase(it);
}

void HttpClient::Impl::DropAborted() {
  std::erase_if(active_, [this](const auto& transfer) {
    if (!transfer->state->done.load(std::memory_order_acquire)) return false;
    Release(*transfer);
    return true;
  });
}

void HttpClient::Impl::Release(Transfer& transfer) {
  curl_multi_remove_handle(multi, transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;
  curl_slist_free_all(transfer.headers);
  transfer.headers = nullptr;
}

void Submit(HttpClient::Impl& client, std::shared_ptr<State> state) {
  {
    std::lock_guard lock(client.mu);
    if (!client.stopping) {
      client.incoming.push_back(std::move(state));
      state = nullptr;
    }
  }
  if (state) {
    state->Finish(WebRequestResult::ConnectionError, 0, "The HTTP client was shut down");
    return;
  }
  curl_multi_wakeup(client.multi);
}

void Wake(HttpClient::Impl& client) { curl_multi_wakeup(client.multi); }

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}

HttpClient::~HttpClient() { impl_->Stop(); }

WebRequestPtr HttpClient::Get(const std::string& url) {
  return std::make_shared<WebRequest>(*this, url);
}

}  // namespace hatchway
