/*
 * Keeps the ordered list and the URL index in step: the list shares ownership of the entries while
 * the index holds bare pointers, so every change touches both.
 */
#include "resources/download_item_list.h"

#include <algorithm>

namespace hatchway {

std::span<DownloadItem* const> DownloadItemList::ForUrl(const std::string& url) const {
  auto it = byUrl_.find(url);
  if (it == byUrl_.end()) return {};
  return it->second;
}

void DownloadItemList::Append(DownloadItemPtr item) {
  // Indexed first, because the next line moves item away.
  byUrl_[item->url].push_back(item.get());
  items_.push_back(std::move(item));
}

DownloadItemList::List::iterator DownloadItemList::Erase(List::iterator it) {
  auto bucket = byUrl_.find((*it)->url);
  if (bucket != byUrl_.end()) {
    auto& entries = bucket->second;
    auto pos = std::find(entries.begin(), entries.end(), it->get());
    if (pos != entries.end()) entries.erase(pos);
    // Without this, every URL ever queued would leave an empty bucket.
    if (entries.empty()) byUrl_.erase(bucket);
  }
  return items_.erase(it);
}

void DownloadItemList::Clear() {
  byUrl_.clear();
  items_.clear();
}

}  // namespace hatchway
