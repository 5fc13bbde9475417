#pragma once
// Resources built into the app: files below <data>/resources, addressed by their path
// without extension ("scenes/LoadingScene", "ui/bg").
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bundle/asset_kind.h"
#include "platform/core/object.h"

namespace hatchway {

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  // The file for a path without extension, or nullopt. Paths that climb out are refused.
  std::optional<std::filesystem::path> Locate(std::string_view path) const;
  std::optional<std::string> LoadText(std::string_view path) const;
  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const;
  // The resource read as the same asset kinds a bundle answers; null when it is missing or not
  // of that kind.
  std::shared_ptr<Object> LoadAsset(std::string_view path, AssetKind kind) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  void Index() const;
  std::filesystem::path root_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, std::filesystem::path> byStem_;
};

}  // namespace hatchway
