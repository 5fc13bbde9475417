// The download queue: one entry per URL, at most maxDownload requests in flight, maxRetryNum
// attempts, one pass a frame.
#include "platform/core/fail.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"

namespace hatchway {

namespace {
constexpr int kDefaultTimeout = 15;
}  // namespace

void ResManager::Init() {
  HW_FAIL_REPEATED_INIT(onFrame_, "ResManager");
  onFrame_ = CoroutineManager::AddCoroutine(OnFrame());
}

void ResManager::Download(const std::string& url, const std::string& file, ResLoadedHandler handler,
                          std::int32_t timeout) {
  auto entries = downloadItemList.ForUrl(url);
  DownloadItem* item = entries.empty() ? nullptr : entries.front();
  if (!item || item->isAbort) {
    auto created = std::make_shared<DownloadItem>(url);
    created->timeout = timeout;
    item = created.get();
    downloadItemList.Append(std::move(created));
  }
  auto& handlers = item->HandlersFor(file);
  if (handler) handlers.push_back(std::move(handler));
}

void ResManager::DownloadResItem(const ResItemPtr& resItem, ResLoadedHandler handler) {
  HW_FAIL_NULL(resItem, "ResManager.DownloadResItem", "resItem");
  Download(resItem->abUrl, resItem->abFile, std::move(handler), -1);
}

void ResManager::AbortDownloadByResItem(const ResItemPtr& resItem) {
  if (!resItem) return;
  // An entry's bundle is the one whose abUrl is the entry's URL.
  for (DownloadItem* item : downloadItemList.ForUrl(resItem->abUrl)) {
    if (item->resItem != resItem) continue;
    if (item->request && item->request->isDone()) return;
    // Without a running attempt there is nothing to end; the flag still keeps later requests
    // for the URL out of this entry.
    item->isAbort = true;
    if (item->request) item->request->Abort();
    return;
  }
}

Routine ResManager::OnFrame() {
  for (;;) {
    const int running = CompletionPass();
    if (running < maxDownload) StartPass(running);
    co_await NextFrame{};
  }
}

int ResManager::CompletionPass() {
  int running = 0;
  // Only entries with a request need a look (at most maxDownload transferring, and those whose
  // file is being synced), near the front of the list: the walk stops once it has seen them all.
  int unseen = withRequest_;
  for (auto it = downloadItemList.Begin(); unseen > 0 && it != downloadItemList.End();) {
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
    if (!success && ++item->errorCount < maxRetryNum) {
      item->request = nullptr;
      --withRequest_;
      ++it;
      continue;
    }
    // Off the list before its handlers run: a Download of the same URL from one of them starts
    // a new entry rather than joining one whose handlers are being called.
    it = downloadItemList.Erase(it);
    --withRequest_;
    const bool ok = item->ExecuteHandler(success);
    if (item->resItem) item->resItem->isDownloadError = !ok;
    item->Release();
  }
  return running;
}

void ResManager::StartPass(int running) {
  HttpClient& http = Engine::Current().http();
  for (auto it = downloadItemList.Begin(); running < maxDownload && it != downloadItemList.End(); ++it) {
    DownloadItem& item = **it;
    if (item.request) continue;
    item.StartRequest(http, item.timeout < 1 ? kDefaultTimeout : item.timeout);
    ++withRequest_;
    ++running;
  }
}

}  // namespace hatchway
