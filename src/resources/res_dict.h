#pragma once
// The catalogue's asset map: asset name ("Assets/Resources/...") to the bundle that holds it.
// The names are views of the bundles' resFileNameList entries, which stay put once the
// catalogue is built; a string and a node per asset would cost 200,000 allocations and as many
// cache misses on a large catalogue.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/catalogue/name_index.h"
#include "resources/res_item.h"

namespace hatchway {

class ResDict {
 public:
  explicit ResDict(const std::vector<ResItemPtr>& items) : items_(items) {}
  ResDict(const ResDict&) = delete;
  ResDict& operator=(const ResDict&) = delete;

  // The bundle of asset, or null.
  ResItemPtr Find(std::string_view asset) const {
    const std::size_t at = index_.Find(asset);
    return at == NameIndex::npos ? nullptr : items_[at];
  }
  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

 private:
  friend class ResManager;
  // Maps asset (one of items_[at]'s) to items_[at]; a name already mapped moves to it.
  void Assign(std::string_view asset, std::size_t at) { index_.Assign(asset, at); }
  // Takes over an index built elsewhere, whose positions are those of items_.
  void Take(NameIndex&& index) { index_ = std::move(index); }
  void clear() { index_.clear(); }

  const std::vector<ResItemPtr>& items_;  // positions of index_ are positions here
  NameIndex index_;
};

}  // namespace hatchway
