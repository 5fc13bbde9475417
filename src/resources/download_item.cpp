/*
 * Carries one queued URL from request to handlers. HandlersFor gathers paths and their handlers,
 * StartRequest sends an attempt, Received judges it once finished, and ExecuteHandler puts the
 * files on disk and calls the handlers before Release drops them. The first non-empty path links
 * these steps: the request streams its body there, and ExecuteHandler commits that file rather
 * than writing it again.
 */
#include "resources/download_item.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "resources/res_manager.h"

namespace hatchway {

namespace {

void Call(const ResLoadedHandler& handler, const ObjectPtr& result) {
  if (!handler) return;
  // One failing handler must not cost the others their call, nor stop the queue.
  try {
    handler(result);
  } catch (const std::exception& e) {
    Log::Error(std::string("跟踪DownloadItem.ExecuteHandler handler failed: ") + e.what());
  } catch (...) {
    Log::Error("跟踪DownloadItem.ExecuteHandler handler failed");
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
  // A negative size counts as 0, as in Received; cast directly it would become a huge unsigned
  // limit.
  if (resItem) request->maxBytes = static_cast<std::uint64_t>(std::max(resItem->size, 0));
  if (auto first = FirstFile(fileHandlerDict)) request->WriteBodyTo(*first);
  request->SendWebRequest();
}

bool DownloadItem::Received() const {
  if (request->result() != WebRequestResult::Success) return false;
  // With a size of 1000, a successful request that brought 900 bytes is still refused, and the
  // queue counts a failed attempt.
  return !resItem || request->downloadedBytes() == static_cast<std::uint64_t>(std::max(resItem->size, 0));
}

bool DownloadItem::ExecuteHandler(bool success) {
  bool ok = success;
  // Points into fileHandlerDict, so no path may be added while this runs; the queue takes the
  // entry off its list first.
  const std::string* streamed = FirstFile(fileHandlerDict);
  for (std::size_t i = 0; i < fileHandlerDict.size(); ++i) {
    const std::string& path = fileHandlerDict[i].first;
    ObjectPtr result = success ? request : nullptr;
    if (success && !path.empty()) {
      try {
        // Paths are only ever appended, so the first one now is the one the request wrote.
        if (&path != streamed || !request->CommitBodyFile()) WriteFileAtomic(path, request->data());
        // Reached only once the file is in place, as a failed write throws past it.
        if (EndsWith(path, ".ab")) {
          if (auto bundle = ResManager::FindByFile(path)) bundle->abFileExists = true;
        }
      } catch (const std::exception& e) {
        Log::Error("跟踪DownloadItem.ExecuteHandler cannot write " + path + ": " + e.what());
        result = nullptr;
        // Only this file's handlers get null; success is untouched, so later paths are still
        // written.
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
