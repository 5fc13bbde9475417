#pragma once
// One URL being fetched by the download queue, with every file it is to be written to and the
// handlers waiting for each.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/web_request.h"
#include "resources/res_item.h"
#include "resources/res_loaded_handler.h"

namespace hatchway {

class DownloadItem {
 public:
  // File path ("" = not written) and its handlers, in the order the paths were first added.
  using FileHandlers = std::pair<std::string, std::vector<ResLoadedHandler>>;

  // Links the entry to the first catalogue bundle fetched from url, if any, and clears that
  // bundle's error flag.
  explicit DownloadItem(std::string url);

  std::string url;
  std::vector<FileHandlers> fileHandlerDict;
  WebRequestPtr request;        // null while waiting to be started or restarted
  std::int32_t errorCount = 0;  // failed attempts, never reset
  ResItemPtr resItem;
  std::int32_t timeout = -1;    // seconds per attempt; below 1 means 15
  bool isAbort = false;

  // The handler list of a file path, added at the end when the path is new.
  std::vector<ResLoadedHandler>& HandlersFor(const std::string& file);

  // Sends a new request for url. The body of the first file path is written by the request
  // itself as it arrives, so that at completion the main thread only renames it. A bundle's
  // request takes no more than the bundle's size.
  void StartRequest(HttpClient& http, int timeoutSeconds);
  // The finished request brought all of it: a success, and for a bundle exactly its size (a
  // shorter body that its server did not announce as such is a cut-off all the same).
  bool Received() const;
  // An error line for a failed attempt whose body came but could not be used (could not be
  // written, wrong size, wrong SHA-256).
  void LogFailedAttempt() const;

  // Success: writes each file in turn (atomically) and calls its handlers with the request;
  // a file that cannot be written gives its handlers null instead. Failure: every handler gets
  // null. A handler that throws is logged and the others still run. Returns false when the
  // entry failed or any file could not be written.
  bool ExecuteHandler(bool success);

  // Drops the bundle link and every handler.
  void Release();

 private:
  void MarkWritten(const std::string& path) const;
};

using DownloadItemPtr = std::shared_ptr<DownloadItem>;

}  // namespace hatchway
