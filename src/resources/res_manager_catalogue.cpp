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
  std::unordered_set<std::string> present;
  try {
    auto files = ListFilesRecursive(persistent);
    if (std::any_of(files.begin(), files.end(), MayBeTempFile)) {
      RemoveStaleTempFiles(persistent);
      std::erase_if(files, [&](const std::string& f) { return MayBeTempFile(f) && !fs::exists(persistent / f); });
    }
    present.reserve(files.size());
    for (auto& f : files) present.insert(std::move(f));
  } catch (const std::exception& e) {
    Log::Error(std::string("跟踪ResManager.PrepareForAb cannot list ") + persistent.string() + ": " + e.what());
    return false;
  }
  const std::unordered_set<std::string> streaming(streamingAssetsFileList.begin(), streamingAssetsFileList.end());

  resItemList.reserve(resItemList.size() + manifest.items.size());
  for (auto& item : manifest.items) {
    item->abUrl = *url + "/" + item->abFileName;
    if (streaming.count(item->abFileName)) {
      item->abFile = GetStreamingPath(item->abFileName);
      item->abFileExists = true;
    } else {
      item->abFile = GetPersistentPath(item->abFileName);
      // abFile is the folder joined with the name, so it equals a listed file's full path
      // exactly when the relative names are equal.
      item->abFileExists = present.count(item->abFileName) > 0;
    }
    byUrl_.try_emplace(item->abUrl, item);
    byFile_.try_emplace(item->abFile, item);
    resItemList.push_back(item);
  }
  httpUrl = std::move(url);
  for (const auto& item : manifest.items) {
    for (const auto& asset : item->resFileNameList) resDict[asset] = item;
  }
  return true;
}

ResItemPtr ResManager::GetResItem(const std::string& asset) {
  auto it = resDict.find(GetABResourcesPath(asset));
  return it == resDict.end() ? nullptr : it->second;
}

ResItemPtr ResManager::FindByUrl(const std::string& url) {
  auto it = byUrl_.find(url);
  return it == byUrl_.end() ? nullptr : it->second;
}

ResItemPtr ResManager::FindByFile(const std::string& file) {
  auto it = byFile_.find(file);
  return it == byFile_.end() ? nullptr : it->second;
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
