/*
 * Opens a zip archive, maps its entry names to entry numbers, and turns entries into assets on
 * request. LoadAsset looks up the number, has ReadEntry unpack the bytes and DecodeAsset build the
 * object, and remembers it weakly for Unload. One mutex guards the index, the archive handle and
 * the list of loaded assets.
 */
#include "platform/bundle/asset_bundle.h"

#include <zip.h>

#include <algorithm>

#include "platform/bundle/asset_decode.h"
#include "platform/core/log.h"

namespace hatchway {

namespace {

// The reason goes to one place only: the caller's string or the log.
void Refuse(std::string* why, std::string text) {
  if (why) {
    *why = std::move(text);
  } else {
    Log::Error(text);
  }
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* why) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message is copied into the string before zip_error_fini frees what it may point to.
    Refuse(why, "AssetBundle " + path + ": cannot open: " + zip_error_strerror(&error));
    zip_error_fini(&error);
    return nullptr;
  }
  std::unordered_map<std::string, std::uint64_t> index;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Raw names come back as stored, without conversion, so lookups match byte for byte.
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    std::string key(name);
    if (key.empty() || key.back() == '/') continue;  // folders hold no asset
    if (!index.emplace(key, static_cast<std::uint64_t>(i)).second) {
      // Two entries of one name: which one is meant cannot be told.
      Refuse(why, "AssetBundle " + path + ": entry " + key + " occurs twice");
      zip_discard(archive);
      return nullptr;
    }
  }
  // The constructor is private, so std::make_shared cannot reach it. From here on the bundle owns
  // the archive.
  return std::shared_ptr<AssetBundle>(new AssetBundle(path, archive, std::move(index)));
}

AssetBundle::AssetBundle(std::string path, zip* archive, std::unordered_map<std::string, std::uint64_t> index)
    : path_(std::move(path)), archive_(archive), index_(std::move(index)) {}

AssetBundle::~AssetBundle() {
  if (archive_) zip_discard(archive_);
}

bool AssetBundle::Contains(const std::string& name) const {
  std::lock_guard lock(mu_);
  return index_.count(name) > 0;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> names;
  names.reserve(index_.size());
  for (const auto& entry : index_) names.push_back(entry.first);
  std::sort(names.begin(), names.end());
  return names;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& name, AssetKind kind) {
  // Held through reading and decoding: loads run one at a time, and Unload cannot close the
  // archive in the middle of one.
  std::lock_guard lock(mu_);
  auto it = index_.find(name);
  if (it == index_.end()) return nullptr;
  std::vector<std::uint8_t> bytes;
  if (!ReadEntry(it->second, name, bytes)) return nullptr;
  auto asset = DecodeAsset(name, kind, std::move(bytes));
  if (!asset) return nullptr;
  // Pruning at each successful load keeps the list from growing with assets nobody holds any more.
  std::erase_if(loaded_, [](const std::weak_ptr<Asset>& w) { return w.expired(); });
  loaded_.push_back(asset);
  return asset;
}

bool AssetBundle::ReadEntry(std::uint64_t index, const std::string& name, std::vector<std::uint8_t>& out) {
  auto fail = [&](const std::string& what) {
    Log::Error("AssetBundle " + path_ + ": entry " + name + ": " + what);
    return false;
  };
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip fills in only the fields flagged in valid, so the size counts only when its flag is
  // set.
  if (zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    return fail(zip_strerror(archive_));
  }
  // Checked before the buffer is allocated; exactly 268435456 bytes still passes.
  if (st.size > maxEntrySize) return fail("larger than " + std::to_string(maxEntrySize) + " bytes");
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) return fail(zip_strerror(archive_));
  out.resize(st.size);
  std::uint64_t done = 0;
  // One zip_fread may return less than asked for, so reading goes on until the buffer is full or a
  // call gives nothing.
  while (done < out.size()) {
    const zip_int64_t n = zip_fread(file, out.data() + done, out.size() - done);
    if (n <= 0) break;
    done += static_cast<std::uint64_t>(n);
  }
  // Reading past the end makes libzip check the CRC and shows data beyond the declared size.
  char extra;
  const zip_int64_t tail = done == out.size() ? zip_fread(file, &extra, 1) : -1;
  // Copied before zip_fclose, since the text belongs to the file handle.
  std::string error = tail < 0 ? zip_file_strerror(file) : "";
  zip_fclose(file);
  if (done != out.size()) return fail("shorter than declared: " + error);
  if (tail != 0) return fail(tail > 0 ? std::string("longer than declared") : error);
  return true;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  std::lock_guard lock(mu_);
  if (unloadAllLoadedObjects) {
    for (auto& weak : loaded_) {
      if (auto asset = weak.lock()) asset->MarkUnloaded();
    }
  }
  loaded_.clear();
  // With the index empty, LoadAsset returns before it touches the closed archive.
  index_.clear();
  if (archive_) zip_discard(archive_);
  // Null keeps the destructor or a second Unload from discarding the archive twice.
  archive_ = nullptr;
}

}  // namespace hatchway
