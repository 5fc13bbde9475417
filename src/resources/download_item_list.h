#pragma once
// The download queue's entries, oldest first, with an index by URL, so that merging a request
// into its entry and the progress of a load never walk the whole queue.
#include <cstddef>
#include <list>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/download_item.h"

namespace hatchway {

class DownloadItemList {
 public:
  using List = std::list<DownloadItemPtr>;

  List::const_iterator begin() const { return items_.begin(); }
  List::const_iterator end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  // The entries of url, in list order.
  std::span<DownloadItem* const> ForUrl(const std::string& url) const;

 private:
  friend class DownloadQueue;

  void Append(DownloadItemPtr item);
  List::iterator Erase(List::iterator it);
  List::iterator Begin() { return items_.begin(); }
  List::iterator End() { return items_.end(); }
  void Clear();

  List items_;
  std::unordered_map<std::string, std::vector<DownloadItem*>> byUrl_;
};

}  // namespace hatchway
