#pragma once
// One bundle of the resource catalogue.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundle/asset_bundle.h"
#include "platform/core/object.h"
#include "platform/core/sha256.h"

namespace hatchway {

class ResItem;
using ResItemPtr = std::shared_ptr<ResItem>;

class ResItem : public Object, public std::enable_shared_from_this<ResItem> {
 public:
  // From the manifest.
  std::string abFileName;                     // relative to its folder, e.g. "ui/common.ab"
  std::vector<std::string> resFileNameList;   // "Assets/Resources/..." asset names it holds
  std::int32_t size = 0;                      // bytes; its weight in load progress
  std::int32_t level = 0;                     // 3: fetched only on demand
  // Loaded before this one, in manifest order. Items of one catalogue, which owns them all
  // (dependencies may form cycles, so they are not owners).
  std::vector<ResItem*> depResItemList;
  // From the signed hash list; unset for content without one. A set one is the only content of
  // the bundle's file that counts as the bundle.
  std::optional<Sha256Digest> sha256;

  // Set when the catalogue is built; game code may change them. The queue links a download to
  // its bundle by a URL or file that ends in "/" + abFileName.
  std::string abUrl;  // change it through SetAbUrl
  std::string abFile;

  bool abFileExists = false;
  std::shared_ptr<AssetBundle> assetBundle;   // while loaded
  float downloadProgress = 0;
  bool isDownloadError = false;

  void SetAbUrl(std::string url) {
    abUrl = std::move(url);
    urlHash_ = 0;
  }

 private:
  friend class ResManager;
  friend class DownloadQueue;
  std::size_t urlHash_ = 0;  // of abUrl, kept by the progress update; 0 when not known yet
  bool refetchedUnopened_ = false;  // its file could not be opened and was let go for a new fetch
};

}  // namespace hatchway
