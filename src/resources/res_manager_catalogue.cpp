// The catalogue of bundles and the path helpers.
#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/engine/engine.h"
#include "platform/storage/paths.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/folder_listing.h"
#include "resources/manifest.h"
#include "resources/res_manager.h"

namespace hatchway {

namespace {

namespace fs = std::filesystem;

std::string Join(std::optional<std::string>& folder, const std::filesystem::path& given, std::string_view path) {
  if (!folder) folder = given.generic_string();
  return JoinPath(*folder, path);
}

// What a temporary file of an atomic write looks like (".<name>.<pid>.<random>.part"); only
// then is the folder walked a second time to remove the stale ones.
bool MayBeTempFile(std::string_view relative) {
  const std::string_view name = relative.substr(relative.rfind('/') + 1);
  return name.starts_with('.') && name.ends_with(".part");
}

// One listing of the folder instead of a look at the disk per bundle. Temporary files of
// writes cut short by a killed process are removed; they never count as a bundle.
std::vector<ListedFile> ListBundleFiles(const fs::path& persistent) {
  std::vector<ListedFile> files = ListFilesWithSizes(persistent);
  if (std::any_of(files.begin(), files.end(), [](const ListedFile& f) { return MayBeTempFile(f.path); })) {
    RemoveStaleTempFiles(persistent);
    std::erase_if(files, [&](const ListedFile& f) { return MayBeTempFile(f.path) && !fs::exists(persistent / f.path); });
  }
  return files;
}

constexpr std::int64_t kNotListed = -1;

constexpr std::size_t kItemsPerPiece = 4096;

struct PendingAsset {
  std::string_view name;
  std::size_t hash;
  std::size_t item;  // position in the manifest
};

bool KeptConversion(const std::string& path) { return path.find("Common") != std::string::npos; }

}  // namespace

bool ResManager::PrepareForAb(std::optional<std::string> url, const std::vector<std::string>& manifestLineAry,
                              const std::vector<std::string>& streamingAssetsFileList) {
  if (!url) {
    httpUrl.reset();
    return true;
  }
  // The folder is listed while the manifest is read: the two take about as long.
  const fs::path persistent = Engine::Current().app.persistentDataPath;
  auto listing = std::async(std::launch::async, ListBundleFiles, persistent);
  Manifest manifest = ParseManifest(manifestLineAry);
  std::vector<ListedFile> files;
  try {
    files = listing.get();
  } catch (const std::exception& e) {
    Log::Error(std::string("跟踪ResManager.PrepareForAb cannot list ") + persistent.string() + ": " + e.what());
    return false;
  }
  if (manifest.error) {
    Log::Error("跟踪ResManager.PrepareForAb manifest line " + std::to_string(manifest.error->line) + ": " +
               manifest.error->message);
    return false;
  }
  // The size on disk of the first record of each listed name: one lookup per file, none per
  // record. Files differ, so no two write the same record.
  std::vector<std::int64_t> listedSize(manifest.items.size(), kNotListed);
  ParallelFor(files.size(), kItemsPerPiece, [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t f = from; f < to; ++f) {
      const std::size_t at = manifest.firstOfName.Find(files[f].path);
      if (at != NameIndex::npos) listedSize[at] = static_cast<std::int64_t>(files[f].size);
    }
  });
  const std::unordered_set<std::string_view> streaming(streamingAssetsFileList.begin(), streamingAssetsFileList.end());

  // The folders as GetStreamingPath/GetPersistentPath join them, ready for a name to be
  // appended: names from the manifest hold no backslash, so appending is that join.
  const std::string urlPrefix = *url + "/";
  std::string streamingPrefix = GetStreamingPath("-");
  std::string persistentPrefix = GetPersistentPath("-");
  streamingPrefix.pop_back();
  persistentPrefix.pop_back();
  auto joined = [](const std::string& prefix, const std::string& name) {
    std::string path;
    path.reserve(prefix.size() + name.size());
    return path.append(prefix).append(name);
  };

  // Each item's own fields, in pieces on several threads: the strings are most of the work.
  // The assets' hashes are worked out there too, in manifest order within each piece, so the
  // asset map is filled on one thread without reading the items again.
  std::array<std::vector<PendingAsset>, kMaxPieces> assets;
  ParallelFor(manifest.items.size(), kItemsPerPiece, [&](std::size_t piece, std::size_t from, std::size_t to) {
    auto& pending = assets[piece];
    pending.reserve(manifest.assets * (to - from) / std::max<std::size_t>(manifest.items.size(), 1) + 16);
    for (std::size_t r = from; r < to; ++r) {
      ResItem& item = *manifest.items[r];
      item.abUrl = joined(urlPrefix, item.abFileName);
      item.urlHash_ = std::hash<std::string>{}(item.abUrl);
      if (streaming.count(item.abFileName)) {
        item.abFile = joined(streamingPrefix, item.abFileName);
        item.abFileExists = true;
      } else {
        item.abFile = joined(persistentPrefix, item.abFileName);
        // abFile is the folder joined with the name, so it equals a listed file's full path
        // exactly when the relative names are equal. A file of another size is a different
        // bundle or one cut short: it is fetched again.
        const std::size_t first = manifest.repeatedNames ? manifest.firstOfName.Find(item.abFileName) : r;
        item.abFileExists = listedSize[first] == item.size;
      }
      for (const std::string& asset : item.resFileNameList) pending.push_back({asset, NameIndex::Hash(asset), r});
    }
  });
  const std::size_t offset = resItemList.size();
  resItemList.reserve(offset + manifest.items.size());
  for (auto& item : manifest.items) resItemList.push_back(std::move(item));
  resDict.Reserve(resDict.size() + manifest.assets);
  // Later assets win, so the order stays; each slot is fetched a few adds ahead.
  constexpr std::size_t kAhead = 8;
  for (const auto& pending : assets) {
    for (std::size_t a = 0; a < pending.size(); ++a) {
      if (a + kAhead < pending.size()) resDict.Prefetch(pending[a + kAhead].hash);
      resDict.Assign(pending[a].name, pending[a].hash, offset + pending[a].item);
    }
  }
  if (offset == 0 && byName_.empty()) {
    byName_ = std::move(manifest.firstOfName);
  } else {
    byName_.Reserve(byName_.size() + manifest.firstOfName.size());
    manifest.firstOfName.ForEach([&](std::string_view name, std::size_t at) { byName_.TryAdd(name, offset + at); });
  }
  httpUrl = std::move(url);
  return true;
}

ResItemPtr ResManager::GetResItem(const std::string& asset) {
  return resDict.Find(GetABResourcesPath(asset));
}

ResItemPtr ResManager::FirstWith(const std::string& value, std::string ResItem::*field) {
  // A bundle's abUrl and abFile end in "/" + its file name (or are the name alone), so the
  // candidates are the value's tails after each "/".
  const std::string_view whole(value);
  std::size_t best = resItemList.size();
  for (std::size_t start = 0;;) {
    const std::size_t at = byName_.Find(whole.substr(start));
    if (at < best && (*resItemList[at]).*field == value) best = at;  // npos is never below best
    const std::size_t slash = whole.find('/', start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return best < resItemList.size() ? resItemList[best] : nullptr;
}

std::string ResManager::GetStreamingPath(std::string_view path) {
  return Join(streamingFolder_, Engine::Current().app.streamingAssetsPath, path);
}

std::string ResManager::GetPersistentPath(std::string_view path) {
  return Join(persistentFolder_, Engine::Current().app.persistentDataPath, path);
}

std::string ResManager::GetDataPath(std::string_view path) {
  return Join(dataFolder_, Engine::Current().app.dataPath, path);
}

std::string ResManager::GetABResourcesPath(const std::string& path) {
  if (!KeptConversion(path)) return AB_RESOURCES_PATH + path;
  auto [it, added] = ABresourcesPathDict.try_emplace(path);
  if (added) it->second = AB_RESOURCES_PATH + path;
  return it->second;
}

std::string ResManager::GetResourcesPath(const std::string& path) {
  auto convert = [&] { return path.substr(0, path.rfind('.')); };
  if (!KeptConversion(path)) return convert();
  auto [it, added] = resourcesPathDict.try_emplace(path);
  if (added) it->second = convert();
  return it->second;
}

}  // namespace hatchway
