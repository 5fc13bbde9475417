// The catalogue of bundles and the path helpers.
#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <unordered_set>

#include "platform/bundle/asset_bundle.h"
#include "platform/core/fail.h"
#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/core/sha256.h"
#include "platform/engine/engine.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/paths.h"
#include "resources/catalogue/folder_listing.h"
#include "resources/manifest.h"
#include "resources/res_manager.h"
#include "resources/texts.h"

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

// Earlier builds kept the listing in a folder whose name holds a line feed: it becomes the kept
// folder, or goes when that exists already.
void MoveOldListing(const fs::path& persistent) {
  const fs::path old = persistent / ResManager::oldListingFolder;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(old, ec))) return;
  const fs::path kept = persistent / ResManager::keptFolder;
  if (!fs::exists(fs::symlink_status(kept, ec))) fs::rename(old, kept, ec);
  if (ec || fs::exists(fs::symlink_status(old, ec))) fs::remove_all(old, ec);
}

// One listing of the folder instead of a look at the disk per bundle. Temporary files of
// writes cut short by a killed process are removed; they never count as a bundle.
SizedListing ListBundleFiles(const fs::path& persistent) {
  MoveOldListing(persistent);
  SizedListing listing = ListFilesWithSizes(persistent, ResManager::keptFolder);
  auto& files = listing.files;
  if (std::any_of(files.begin(), files.end(), [](const ListedFile& f) { return MayBeTempFile(f.path); })) {
    RemoveStaleTempFiles(persistent);
    std::erase_if(files, [&](const ListedFile& f) { return MayBeTempFile(f.path) && !fs::exists(persistent / f.path); });
  }
  return listing;
}

constexpr std::string_view kPrepareForAb = "ResManager.PrepareForAb";

constexpr std::int64_t kNotListed = -1;

constexpr std::size_t kFilesPerPiece = 4096;

bool KeptConversion(const std::string& path) { return path.find("Common") != std::string::npos; }

constexpr std::string_view kVerifiedFile = "verified";

// The manifest text is its lines joined by line feeds again.
Sha256Digest ManifestDigest(const std::vector<std::string>& lines) {
  Sha256 hash;
  static constexpr std::uint8_t kFeed = '\n';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) hash.Update({&kFeed, 1});
    hash.Update({reinterpret_cast<const std::uint8_t*>(lines[i].data()), lines[i].size()});
  }
  return hash.Final();
}

// Gives each item its listed digest; what does not match the manifest, or nothing.
std::optional<std::string> ApplyHashes(const BundleHashList& hashes, const std::vector<std::string>& lines,
                                       std::vector<ResItemPtr>& items) {
  if (hashes.manifest != ManifestDigest(lines)) return "the hash list is of another manifest";
  if (hashes.bundles.size() != items.size()) {
    return "the hash list has " + std::to_string(hashes.bundles.size()) + " records, the manifest " +
           std::to_string(items.size());
  }
  for (std::size_t r = 0; r < items.size(); ++r) {
    const BundleHash& listed = hashes.bundles[r];
    ResItem& item = *items[r];
    if (listed.name != item.abFileName || listed.size != static_cast<std::uint64_t>(std::max(item.size, 0))) {
      return "hash list record " + std::to_string(r) + " (\"" + listed.name + "\", " + std::to_string(listed.size) +
             " bytes) is not the manifest's (\"" + item.abFileName + "\", " + std::to_string(item.size) + " bytes)";
    }
    item.sha256 = listed.sha256;
  }
  return std::nullopt;
}

// A listed file of the right size is the bundle when it was verified and has not changed since,
// or when it hashes to the listed digest now (then it is recorded). Files are read only for the
// second; several at once.
void VerifyPresent(std::vector<ResItemPtr>& items, std::vector<std::size_t>& candidates, VerifiedBundles& verified) {
  std::vector<std::optional<FileStamp>> hashedNow(candidates.size());
  ParallelFor(candidates.size(), 64, [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t c = from; c < to; ++c) {
      ResItem& item = *items[candidates[c]];
      const auto stamp = StampOf(item.abFile);
      if (!stamp || stamp->size != static_cast<std::uint64_t>(item.size)) continue;
      if (verified.Trusted(item.abFileName, *stamp, *item.sha256)) {
        item.abFileExists = true;
        continue;
      }
      try {
        if (Sha256OfFile(item.abFile) != *item.sha256 || StampOf(item.abFile) != stamp) continue;
      } catch (const std::exception&) {
        continue;
      }
      item.abFileExists = true;
      hashedNow[c] = stamp;
    }
  });
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (!hashedNow[c]) continue;
    const ResItem& item = *items[candidates[c]];
    try {
      verified.Record(item.abFileName, *hashedNow[c], *item.sha256);
    } catch (const std::exception& e) {
      Log::Warning(std::string(kPrepareForAb) + " " + std::string(resources_texts::kCannotRecord) + e.what());
      break;
    }
  }
}

}  // namespace

bool ResManager::PrepareForAb(std::optional<std::string> url, const std::vector<std::string>& manifestLineAry,
                              const std::vector<std::string>& streamingAssetsFileList,
                              const BundleHashList* hashes) {
  if (!url) {
    httpUrl.reset();
    return true;
  }
  // The folder is listed while the manifest is read: the two take about as long. On one core
  // a second thread would only take turns with this one.
  const fs::path persistent = Engine::Current().app.persistentDataPath;
  const bool alongside = ParallelThreads() > 1;
  std::future<SizedListing> pending;
  if (alongside) pending = std::async(std::launch::async, ListBundleFiles, persistent);

  // The folders as GetStreamingPath/GetPersistentPath join them, ready for a name to be
  // appended: names from the manifest hold no backslash, so appending is that join.
  const std::string urlPrefix = *url + "/";
  std::string streamingPrefix = GetStreamingPath("-");
  std::string persistentPrefix = GetPersistentPath("-");
  streamingPrefix.pop_back();
  persistentPrefix.pop_back();
  const std::unordered_set<std::string_view> streaming(streamingAssetsFileList.begin(), streamingAssetsFileList.end());
  // Each item's own fields as its record is read; the strings are most of the work.
  Manifest manifest = ParseManifest(manifestLineAry, [&](ResItem& item, std::size_t) {
    item.abUrl = Appended(urlPrefix, item.abFileName);
    if (streaming.count(item.abFileName)) {
      item.abFile = Appended(streamingPrefix, item.abFileName);
      item.abFileExists = true;
    } else {
      item.abFile = Appended(persistentPrefix, item.abFileName);
    }
  });
  SizedListing listing;
  try {
    listing = alongside ? pending.get() : ListBundleFiles(persistent);
  } catch (const std::exception& e) {
    LogTrace(kPrepareForAb, std::string(resources_texts::kCannotList) + persistent.string() + ": " + e.what());
    return false;
  }
  if (!listing.cacheError.empty()) {
    Log::Warning(std::string(kPrepareForAb) + " " + std::string(resources_texts::kCannotKeepListing) +
                 persistent.string() + ": " + listing.cacheError);
  }
  const std::vector<ListedFile>& files = listing.files;
  HW_FAIL_COND_V(manifest.error, false, kPrepareForAb,
                 std::string(resources_texts::kManifestLine) + std::to_string(manifest.error->line) + ": " +
                     manifest.error->message);
  if (hashes) {
    const auto mismatch = ApplyHashes(*hashes, manifestLineAry, manifest.items);
    HW_FAIL_COND_V(mismatch, false, kPrepareForAb, *mismatch);
  }
  // abFile is the folder joined with the name, so it equals a listed file's full path exactly
  // when the relative names are equal: one lookup per file finds the first record of its name
  // (files differ, so no two find the same record), and none is needed per record. A file of
  // another size is a different bundle or one cut short: it is fetched again.
  auto& items = manifest.items;
  const NameIndex& firstOfName = manifest.firstOfName;
  // Only needed for the later records of a repeated name, which are not looked up.
  std::vector<std::int64_t> listedSize(manifest.repeatedNames ? items.size() : 0, kNotListed);
  // Items with a digest whose file is listed at their size: checked below, not taken on trust.
  std::vector<char> toVerify(hashes ? items.size() : 0, 0);
  ParallelFor(files.size(), kFilesPerPiece, [&](std::size_t, std::size_t from, std::size_t to) {
    // The index is far larger than a cache, and so are the names it points to: each file's slot
    // is fetched kAhead files ahead of its lookup, and the name in that slot half as far ahead.
    constexpr std::size_t kAhead = 16;
    std::array<std::size_t, kAhead> hashes{};
    const auto fetch = [&](std::size_t f) {
      if (f >= to) return;
      hashes[f % kAhead] = NameIndex::Hash(files[f].path);
      firstOfName.Prefetch(hashes[f % kAhead]);
    };
    for (std::size_t f = from; f < std::min(to, from + kAhead); ++f) fetch(f);
    for (std::size_t f = from; f < std::min(to, from + kAhead / 2); ++f) firstOfName.PrefetchName(hashes[f % kAhead]);
    for (std::size_t f = from; f < to; ++f) {
      const std::size_t hash = hashes[f % kAhead];
      fetch(f + kAhead);
      if (f + kAhead / 2 < to) firstOfName.PrefetchName(hashes[(f + kAhead / 2) % kAhead]);
      const std::size_t at = firstOfName.Find(files[f].path, hash);
      if (at == NameIndex::npos) continue;
      ResItem& item = *items[at];
      // A shipped one is present already, whatever is on disk.
      if (static_cast<std::int64_t>(files[f].size) == item.size && !item.abFileExists) {
        if (item.sha256) {
          toVerify[at] = 1;
        } else {
          item.abFileExists = true;
        }
      }
      if (!listedSize.empty()) listedSize[at] = static_cast<std::int64_t>(files[f].size);
    }
  });
  for (std::size_t r = 0; !listedSize.empty() && r < items.size(); ++r) {
    const std::size_t first = firstOfName.Find(items[r]->abFileName);
    if (first == r || listedSize[first] != items[r]->size || items[r]->abFileExists) continue;
    if (items[r]->sha256) {
      toVerify[r] = 1;
    } else {
      items[r]->abFileExists = true;
    }
  }
  if (hashes) {
    std::vector<std::size_t> candidates;
    for (std::size_t r = 0; r < toVerify.size(); ++r)
      if (toVerify[r]) candidates.push_back(r);
    verified_.Open(persistent / keptFolder / kVerifiedFile);
    VerifyPresent(items, candidates, verified_);
    try {
      verified_.Compact();
    } catch (const std::exception& e) {
      Log::Warning(std::string(kPrepareForAb) + " " + std::string(resources_texts::kCannotRecord) + e.what());
    }
  }

  const std::size_t offset = resItemList.size();
  resItemList.reserve(offset + items.size());
  for (auto& item : items) resItemList.push_back(std::move(item));
  if (offset == 0 && byName_.empty() && resDict.empty()) {
    byName_ = std::move(manifest.firstOfName);
    resDict.Take(std::move(manifest.lastOfAsset));
  } else {
    byName_.Reserve(byName_.size() + manifest.firstOfName.size());
    manifest.firstOfName.ForEach([&](std::string_view name, std::size_t at) { byName_.TryAdd(name, offset + at); });
    // Later assets win, so in manifest order.
    for (std::size_t r = offset; r < resItemList.size(); ++r) {
      for (const std::string& asset : resItemList[r]->resFileNameList) resDict.Assign(asset, r);
    }
  }
  httpUrl = std::move(url);
  return true;
}

ResManager::Catalogue ResManager::TakeCatalogue() {
  Catalogue taken{std::move(httpUrl), std::move(resItemList), std::move(byName_), std::move(resDict.index_)};
  httpUrl.reset();
  resItemList.clear();
  byName_.clear();
  resDict.clear();
  return taken;
}

void ResManager::DropCatalogue(Catalogue catalogue) {
  for (const ResItemPtr& item : catalogue.items) {
    if (!item->assetBundle) continue;
    item->assetBundle->Unload(false);
    item->assetBundle = nullptr;
  }
}

void ResManager::PutBackCatalogue(Catalogue catalogue) {
  DropCatalogue(TakeCatalogue());
  httpUrl = std::move(catalogue.httpUrl);
  resItemList = std::move(catalogue.items);
  byName_ = std::move(catalogue.byName);
  resDict.Take(std::move(catalogue.assets));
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
