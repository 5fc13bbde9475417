#include "resources/download_queue.h"

#include <functional>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"

namespace hatchway {

namespace {
constexpr int kDefaultTimeout = 15;
}  // namespace

void DownloadQueue::Send(const std::string& url, const std::string& file, ResLoadedHandler handler,
                         std::int32_t timeout) {
  auto entries = entries_.ForUrl(url);
  DownloadItem* item = entries.empty() ? nullptr : entries.front();
  if (!item || item->isAbort) {
    auto created = std::make_shared<DownloadItem>(url);
    created->timeout = timeout;
    item = created.get();
    entries_.Append(std::move(created));
  }
  auto& handlers = item->HandlersFor(file);
  if (handler) handlers.push_back(std::move(handler));
}

void DownloadQueue::Abort(const ResItemPtr& resItem) {
  if (!resItem) return;
  // An entry's bundle is the one whose abUrl is the entry's URL.
  for (DownloadItem* item : entries_.ForUrl(resItem->abUrl)) {
    if (item->resItem != resItem) continue;
    if (item->request && item->request->isDone()) return;
    // Without a running attempt there is nothing to end; the flag still keeps later requests
    // for the URL out of this entry.
    item->isAbort = true;
    if (item->request) item->request->Abort();
    return;
  }
}

void DownloadQueue::Pump() {
  const int running = CompletionPass();
  if (running < maxDownload) StartPass(running);
}

int DownloadQueue::CompletionPass() {
  int running = 0;
  // Only entries with a request need a look (at most maxDownload transferring, and those whose
  // file is being synced), near the front of the list: the walk stops once it has seen them all.
  int unseen = withRequest_;
  for (auto it = entries_.Begin(); unseen > 0 && it != entries_.End();) {
    const DownloadItemPtr item = *it;
    if (!item->request) {
      ++it;
      continue;
    }
    --unseen;
    const WebRequest& request = *item->request;
    if (!request.isDone()) {
      // A body that has all arrived and is being put on disk no longer takes a slot, so the
      // next transfer starts while the disk catches up.
      if (request.isTransferring()) ++running;
      if (item->resItem) item->resItem->downloadProgress = request.downloadProgress();
      ++it;
      continue;
    }
    // Only a complete transfer is a success; a body that could not be processed is not.
    const bool success = item->Received();
    if (!success) item->LogFailedAttempt();
    if (!success && ++item->errorCount < maxRetryNum) {
      item->request = nullptr;
      --withRequest_;
      ++it;
      continue;
    }
    // Off the list before its handlers run: a Send of the same URL from one of them starts a
    // new entry rather than joining one whose handlers are being called.
    it = entries_.Erase(it);
    --withRequest_;
    const bool ok = item->ExecuteHandler(success);
    if (item->resItem) item->resItem->isDownloadError = !ok;
    item->Release();
  }
  return running;
}

void DownloadQueue::StartPass(int running) {
  HttpClient& http = Engine::Current().http();
  for (auto it = entries_.Begin(); running < maxDownload && it != entries_.End(); ++it) {
    DownloadItem& item = **it;
    if (item.request) continue;
    item.StartRequest(http, item.timeout < 1 ? kDefaultTimeout : item.timeout);
    ++withRequest_;
    ++running;
  }
}

DownloadQueue::Bytes DownloadQueue::Progress(const std::vector<ResItemPtr>& items) const {
  // Only entries with a request count, and there are at most maxDownload of them at the front
  // of the queue: gather them once instead of looking each bundle up.
  struct InFlight {
    std::size_t urlHash;
    const std::string* url;
    float progress;
  };
  std::vector<InFlight> inFlight;
  int unseen = withRequest_;
  for (auto it = entries_.begin(); unseen > 0 && it != entries_.end(); ++it) {
    const DownloadItem& entry = **it;
    if (!entry.request) continue;
    --unseen;
    inFlight.push_back({std::hash<std::string>{}(entry.url), &entry.url, entry.request->downloadProgress()});
  }
  Bytes bytes;
  for (const auto& item : items) {
    const double size = item->size;
    if (item->abFileExists) {
      bytes.loaded += size;
    } else if (!inFlight.empty()) {
      if (!item->urlHash_) item->urlHash_ = std::hash<std::string>{}(item->abUrl);
      const std::size_t hash = item->urlHash_;
      for (const auto& entry : inFlight) {
        if (entry.urlHash == hash && *entry.url == item->abUrl) bytes.loaded += entry.progress * size;
      }
    }
    bytes.total += size;
  }
  return bytes;
}

void DownloadQueue::Clear() {
  entries_.Clear();
  withRequest_ = 0;
}

}  // namespace hatchway
