#pragma once
// The download queue: one entry per URL, oldest first, at most maxDownload requests in flight
// and maxRetryNum attempts of each. Nothing moves between calls of Pump, one a frame; handlers
// are only ever called from there. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "resources/download_item_list.h"
#include "resources/res_item.h"
#include "resources/res_loaded_handler.h"

namespace hatchway {

class DownloadQueue {
 public:
  static constexpr int maxDownload = 5;  // requests running at once
  static constexpr int maxRetryNum = 3;  // attempts of one entry

  constexpr const DownloadItemList& entries() const { return entries_; }

  // Asks for url to be written to file ("" = not written) and reported to handler (may be
  // null). A URL already queued joins its entry, and keeps that entry's time-out, unless the
  // entry was aborted.
  void Send(const std::string& url, const std::string& file, ResLoadedHandler handler, std::int32_t timeout);
  // Ends the running attempt of that bundle's entry as a connection error; a later Send of its
  // URL starts a new entry.
  void Abort(const ResItemPtr& resItem);
  // Completes the entries whose request has finished (a failed attempt is retried, in this
  // same call when a slot is free), then starts waiting entries while slots are free.
  void Pump();

  struct Bytes {
    double loaded = 0;
    double total = 0;
  };
  // Sizes of items: those on the device count whole, those being fetched by what has arrived.
  Bytes Progress(const std::vector<ResItemPtr>& items) const;

  // Forgets every entry without calling its handlers.
  void Clear();

 private:
  // Returns the requests still transferring.
  int CompletionPass();
  void StartPass(int running);

  DownloadItemList entries_;
  int withRequest_ = 0;  // entries whose request is set
};

}  // namespace hatchway
