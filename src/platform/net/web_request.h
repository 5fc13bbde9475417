#pragma once
// One HTTP GET, run by an HttpClient on its network thread and polled from the main thread.
//
//   auto req = engine.http().Get(url);
//   req->timeout = 15;
//   req->SendWebRequest();
//   co_await Until{[req] { return req->isDone(); }};
//   if (req->result() == WebRequestResult::Success) use(req->data());
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sha256.h"

namespace hatchway {

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,      // no connection, time-out, abort, a body shorter than announced
  ProtocolError,        // the server answered with an HTTP error status
  DataProcessingError,  // anything else
};

const char* ToString(WebRequestResult result);

class HttpClient;

// A request may outlive its client: one sent after the client is gone, or still running when
// it is destroyed, ends as a connection error.
class WebRequest : public Object {
 public:
  struct State;  // shared with the network thread
  WebRequest(HttpClient& client, std::string url);
  ~WebRequest() override;  // aborts a running transfer

  const std::string& url() const { return url_; }
  // Seconds for the whole transfer; 0 (or less) means no limit. Read when the request is sent.
  int timeout = 0;
  // The most body bytes the request takes: a longer body (or a Content-Length announcing one)
  // ends it as a connection error, so that no server can fill the memory or the disk. Read when
  // the request is sent.
  std::uint64_t maxBytes = defaultMaxBytes;
  // Setting: the limit of every request that sets none, sized for text files (version file,
  // manifest of a large catalogue). Downloads of bundles set their bundle's size.
  static inline std::uint64_t defaultMaxBytes = std::uint64_t{64} << 20;
  // The body's SHA-256, worked out as it arrives: another one ends the request as a
  // DataProcessingError and its body file is never put in place. Read when the request is sent.
  std::optional<Sha256Digest> expectedSha256;

  // Before sending: the body goes, as it arrives, into a temporary file beside target instead
  // of memory, written and synced by the network thread, so that putting it in place costs
  // the main thread a rename (CommitBodyFile). The request keeps an unnamed copy of that file
  // for data(), which reads it on first use: whatever is done to target later (moved,
  // rewritten, replaced by another download) the request keeps its own body. When the file
  // cannot be made the body is kept in memory; when a later write to it, or the copy, fails
  // the transfer fails as a DataProcessingError.
  void WriteBodyTo(std::filesystem::path target);
  // Before sending, with WriteBodyTo and expectedSha256: the body's file is partial (a path never
  // taken for the target), kept when the transfer is cut, so that a later request with the same
  // partial, in this run or another, asks only for the rest (Range, with If-Range on the ETag or
  // Last-Modified the server gave, kept in partial + ".validator") and continues the hash over
  // the kept bytes. A 200 answer (the validator changed), a partial of maxBytes or more, or a
  // body of another hash starts it over. Progress counts the kept bytes.
  void ResumeWith(std::filesystem::path partial);
  // Once done with Success: renames that file over its target and returns true (the folder is
  // not synced: a power cut may undo the rename, never leave a partial file). False when
  // there is none (no WriteBodyTo, or the file could not be made): the caller writes data()
  // itself. Throws std::system_error when the rename fails.
  bool CommitBodyFile();

  // Hands the request to the network thread; a second call does nothing.
  void SendWebRequest();
  // Ends a running transfer as a connection error; does nothing once done.
  void Abort();

  bool isDone() const;
  // Sent and still receiving: not done, and the body has not all arrived (a body file being
  // synced has).
  bool isTransferring() const;
  WebRequestResult result() const;
  long responseCode() const;
  // What went wrong, empty on success.
  std::string error() const;
  // 0 to 1; 0 while the length is not known, 1 once done.
  float downloadProgress() const;
  std::uint64_t downloadedBytes() const;
  // The received body, empty until isDone() (the network thread owns it until then). Main
  // thread only: a body that went to its file is read from there, and is empty when that fails.
  const std::vector<std::uint8_t>& data() const;
  std::string text() const;
  // The digest of the body once done, for a request with expectedSha256 only.
  std::optional<Sha256Digest> bodySha256() const;

 private:
  std::string url_;
  std::shared_ptr<State> state_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace hatchway
