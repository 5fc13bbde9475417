#include "resources/download_item.h"

#include <algorithm>
#include <exception>

#include "platform/core/fail.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "resources/res_manager.h"
#include "resources/texts.h"

namespace hatchway {

namespace {

constexpr std::string_view kExecuteHandler = "DownloadItem.ExecuteHandler";

void Call(const ResLoadedHandler& handler, const ObjectPtr& result) {
  if (!handler) return;
  // One failing handler must not cost the others their call, nor stop the queue.
  try {
    handler(result);
  } catch (const std::exception& e) {
    LogTrace(kExecuteHandler, std::string(resources_texts::kHandlerFailed) + ": " + e.what());
  } catch (...) {
    LogTrace(kExecuteHandler, resources_texts::kHandlerFailed);
  }
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  // The size test comes first because the subtraction is unsigned: "ab" against ".ab" would wrap
  // below zero.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The first path that is written to, or null.
const std::string* FirstFile(const std::vector<DownloadItem::FileHandlers>& files) {
  for (const auto& entry : files)
    if (!entry.first.empty()) return &entry.first;
  return nullptr;
}

}  // namespace

DownloadItem::DownloadItem(std::string u) : url(std::move(u)) {
  resItem = ResManager::FindByUrl(url);
  if (resItem) resItem->isDownloadError = false;
}

std::vector<ResLoadedHandler>& DownloadItem::HandlersFor(const std::string& file) {
  auto it = std::find_if(fileHandlerDict.begin(), fileHandlerDict.end(),
                         [&](const FileHandlers& entry) { return entry.first == file; });
  if (it != fileHandlerDict.end()) return it->second;
  // The reference lasts only until another new path is added, since growth may move the lists.
  return fileHandlerDict.emplace_back(file, std::vector<ResLoadedHandler>{}).second;
}

void DownloadItem::StartRequest(HttpClient& http, int timeoutSeconds) {
  request = http.Get(url);
  request->timeout = timeoutSeconds;
  if (resItem) {
    request->maxBytes = static_cast<std::uint64_t>(std::max(resItem->size, 0));
    request->expectedSha256 = resItem->sha256;
  }
  if (auto first = FirstFile(fileHandlerDict)) {
    request->WriteBodyTo(*first);
    // Only a listed bundle's bytes can be continued: the hash tells a damaged partial.
    if (resItem && resItem->sha256 && *first == resItem->abFile) request->ResumeWith(ResManager::PartialPath(*resItem));
  }
  request->SendWebRequest();
}

bool DownloadItem::Received() const {
  if (request->result() != WebRequestResult::Success) return false;
  // With a size of 1000, a successful request that brought 900 bytes is still refused, and the
  // queue counts a failed attempt.
  return !resItem || request->downloadedBytes() == static_cast<std::uint64_t>(std::max(resItem->size, 0));
}

void DownloadItem::LogFailedAttempt() const {
  // Connection and status failures are the caller's to report; a body that came but cannot be
  // used says why, or the retry screen would be all there is to see.
  const WebRequestResult result = request->result();
  if (result == WebRequestResult::ConnectionError || result == WebRequestResult::ProtocolError) return;
  std::string why = request->error();
  if (result == WebRequestResult::Success) {
    why = "received " + std::to_string(request->downloadedBytes()) + " bytes, the manifest lists " +
          std::to_string(resItem ? resItem->size : 0);
  }
  Log::Error(std::string(resources_texts::kDownloadFailed) + url + ": " + why);
}

// The entry's own bundle, now that its file holds the request's body: present when the body is
// the one its hash list names (then recorded as verified), or when the content has no list.
// Another URL's body written over a bundle's file is not that bundle: it is no longer present.
void DownloadItem::MarkWritten(const std::string& path) const {
  if (!resItem || path != resItem->abFile) {
    if (const auto overwritten = ResManager::FindByFile(path)) overwritten->abFileExists = false;
    return;
  }
  ResItem& bundle = *resItem;
  bundle.abFileExists = !bundle.sha256 || request->bodySha256() == bundle.sha256;
  if (!bundle.abFileExists || !bundle.sha256) return;
  const auto stamp = StampOf(path);
  if (!stamp) return;
  try {
    ResManager::verified_.Record(bundle.abFileName, *stamp, *bundle.sha256);
  } catch (const std::exception& e) {
    // The next start hashes the file once instead.
    Log::Warning(std::string(kExecuteHandler) + " " + std::string(resources_texts::kCannotRecord) + e.what());
  }
}

bool DownloadItem::ExecuteHandler(bool success) {
  bool ok = success;
  const std::string* streamed = FirstFile(fileHandlerDict);
  for (std::size_t i = 0; i < fileHandlerDict.size(); ++i) {
    const std::string& path = fileHandlerDict[i].first;
    ObjectPtr result = success ? request : nullptr;
    if (success && !path.empty()) {
      try {
        // Paths are only ever appended, so the first one now is the one the request wrote.
        if (&path != streamed || !request->CommitBodyFile()) WriteFileAtomic(path, request->data());
        if (EndsWith(path, ".ab")) MarkWritten(path);
      } catch (const std::exception& e) {
        LogTrace(kExecuteHandler, std::string(resources_texts::kCannotWrite) + path + ": " + e.what());
        result = nullptr;
        ok = false;
      }
    }
    const auto& handlers = fileHandlerDict[i].second;
    for (std::size_t h = 0; h < handlers.size(); ++h) Call(handlers[h], result);
  }
  return ok;
}

void DownloadItem::Release() {
  resItem = nullptr;
  for (auto& entry : fileHandlerDict) entry.second.clear();
  fileHandlerDict.clear();
}

}  // namespace hatchway
