#pragma once
// A bundle: a zip archive whose entry names are asset paths ("Assets/Resources/ui/panel.prefab").
// Entries are found by name in an index built when the bundle is opened and read on demand; an
// entry name is only ever a key, never a file system path.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bundle/asset.h"
#include "platform/bundle/asset_kind.h"
#include "platform/core/object.h"

struct zip;

namespace hatchway {

class AssetBundle final : public Object {
 public:
  // An entry that unpacks to more than this is refused (a hostile archive must not exhaust memory).
  static constexpr std::uint64_t maxEntrySize = 256ull << 20;

  // Null with an error line when the file is missing or not a readable zip archive; with why
  // given, the reason goes there instead, for callers that report it their own way.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* why = nullptr);

  ~AssetBundle() override;
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // Null when there is no such entry or the bundle was unloaded; null with an error line when the
  // entry cannot be read or is not of that kind. Each call reads the entry afresh.
  std::shared_ptr<Object> LoadAsset(const std::string& name, AssetKind kind);
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& name) {
    return std::static_pointer_cast<T>(LoadAsset(name, T::kind));
  }

  bool Contains(const std::string& name) const;
  // Sorted; empty once unloaded.
  std::vector<std::string> GetAllAssetNames() const;

  // Closes the archive. With unloadAllLoadedObjects, every asset loaded from it that is still
  // alive is marked unloaded and its content released; otherwise those assets stay intact.
  void Unload(bool unloadAllLoadedObjects);

  const std::string& path() const { return path_; }

 private:
  AssetBundle(std::string path, zip* archive, std::unordered_map<std::string, std::uint64_t> index);
  bool ReadEntry(std::uint64_t index, const std::string& name, std::vector<std::uint8_t>& out);

  mutable std::mutex mu_;
  std::string path_;
  zip* archive_;
  std::unordered_map<std::string, std::uint64_t> index_;
  std::vector<std::weak_ptr<Asset>> loaded_;
};

}  // namespace hatchway
