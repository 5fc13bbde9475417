#pragma once
// What a WebRequest shares with the network thread (internal to platform/net).
//
// The network thread appends to `body` under `mu` and sets the outcome once; whoever finishes
// first (the network thread, or the main thread aborting) wins. After `done` is set nobody
// writes again, so the main thread reads the outcome and the body without the lock.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/web_request.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/private_copy.h"

namespace hatchway {

struct WebRequest::State {
  std::string url;
  int timeout = 0;
  std::uint64_t maxBytes = 0;
  bool overLimit = false;  // network thread: the body went past maxBytes
  std::optional<Sha256Digest> expectedSha256;
  // Fed by the network thread, updated by the hashing threads one piece after another while
  // `hashing`; the network thread reads it only once they are done with it (or before any).
  std::unique_ptr<Sha256> hash;
  std::mutex hashMu;
  std::condition_variable hashIdle;
  std::deque<std::vector<char>> hashPending;
  std::vector<std::vector<char>> hashSpare;
  bool hashing = false;
  std::optional<Sha256Digest> digest;   // set by the network thread before the outcome
  bool sent = false;                        // main thread only
  std::weak_ptr<HttpClient::Impl> client;  // main thread only

  std::mutex mu;
  std::vector<std::uint8_t> body;
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::int64_t> expected{-1};  // Content-Length, -1 while unknown

  // The body's file (WriteBodyTo): written by the network thread while the transfer runs, by
  // the main thread's commit once done. Null when there is none or writing it failed.
  std::filesystem::path bodyTarget;
  std::unique_ptr<AtomicFile> bodyFile;
  // ResumeWith: the body's file is this one, kept across attempts; kept is how many of its
  // bytes the request continues (network thread).
  std::filesystem::path partial;
  std::uint64_t kept = 0;
  // The body went into bodyFile instead of `body`; data() reads it back on first use, from
  // bodyCopy: the file itself is the handlers' to move or rewrite once committed.
  bool bodyInFile = false;
  std::unique_ptr<PrivateCopy> bodyCopy;
  bool bodyReadBack = false;  // main thread, once done
  std::string fileError;      // why the file could not be written, the transfer then fails
  // Every byte has arrived; the outcome follows once the file is on disk.
  std::atomic<bool> transferEnded{false};

  std::atomic<bool> done{false};
  WebRequestResult result = WebRequestResult::InProgress;
  long responseCode = 0;
  std::string error;

  // Sets the outcome unless one is set already; false if it was.
  bool Finish(WebRequestResult r, long code, std::string text);
};

// Hands a sent request to the client's network thread, or fails it when the client is stopping.
void Submit(HttpClient::Impl& client, std::shared_ptr<WebRequest::State> state);
// Makes the network thread look at its transfers again (after an abort).
void Wake(HttpClient::Impl& client);

}  // namespace hatchway
