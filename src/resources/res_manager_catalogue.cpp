// The catalogue of bundles and the path helpers.
#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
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

bool KeptConversion(const std::string& path) { return path.find("Common") != std::string::npos; }

}  // namespace

bool ResManager::PrepareForAb(std::optional<std::string> url, const std::vector<std::string>& manifestLineAry,
                              const std::vector<std::string>& streamingAssetsFileList) {
  if (!url) {
    httpUrl.reset();
    return true;
  }
  Manifest manifest = ParseManifest(manifestLineAry);
  if (manifest.error) {
    Log::Error("跟踪ResManager.PrepareForAb manifest line " + std::to_string(manifest.error->line) + ": " +
               manifest.error->message);
    return false;
  }
  // One listing of the folder instead of a look at the disk per bundle. Temporary files of
  // writes cut short by a killed process are removed; they never count as a bundle.
  const auto& persistent = Engine::Current().app.persistentDataPath;
  std::vector<std::string> files;
  try {
    files = ListFilesRecursive(persistent);
    if (std::any_of(files.begin(), files.end(), MayBeTempFile)) {
      RemoveStaleTempFiles(persistent);
      std::erase_if(files, [&](const std::string& f) { return MayBeTempFile(f) && !fs::exists(persistent / f); });
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("跟踪ResManager.PrepareForAb cannot list ") + persistent.string() + ": " + e.what());
    return false;
  }
  // Marks the first record of each listed name: one lookup per file, none per record.
  std::vector<char> listed(manifest.items.size());
  for (const auto& file : files) {
    const std::size_t at = manifest.firstOfName.Find(file);
    if (at != NameIndex::npos) listed[at] = true;
  }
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

  const std::size_t offset = resItemList.size();
  resItemList.reserve(offset + manifest.items.size());
  // Buckets at most half full: fewer chains to walk, each step a cache miss at 200,000 assets.
  resDict.max_load_factor(0.5f);
  resDict.reserve(resDict.size() + manifest.assets);
  // One pass over the items, so each is fetched from memory once.
  for (std::size_t r = 0; r < manifest.items.size(); ++r) {
    auto& item = manifest.items[r];
    item->abUrl = joined(urlPrefix, item->abFileName);
    item->urlHash_ = std::hash<std::string>{}(item->abUrl);
    if (streaming.count(item->abFileName)) {
      item->abFile = joined(streamingPrefix, item->abFileName);
      item->abFileExists = true;
    } else {
      item->abFile = joined(persistentPrefix, item->abFileName);
      // abFile is the folder joined with the name, so it equals a listed file's full path
      // exactly when the relative names are equal.
      const std::size_t first = manifest.repeatedNames ? manifest.firstOfName.Find(item->abFileName) : r;
      item->abFileExists = listed[first];
    }
    for (const auto& asset : item->resFileNameList) resDict.insert_or_assign(asset, item);
    resItemList.push_back(std::move(item));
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
  auto it = resDict.find(GetABResourcesPath(asset));
  return it == resDict.end() ? nullptr : it->second;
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
