#pragma once
// Resources built into the app: files below <data>/resources, addressed by their path
// without extension ("scenes/LoadingScene", "ui/bg").
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hatchway {

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  // The file for a path without extension, or nullopt. Paths that climb out are refused.
  std::optional<std::filesystem::path> Locate(std::string_view path) const;
  std::optional<std::string> LoadText(std::string_view path) const;
  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  void Index() const;
  std::filesystem::path root_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, std::filesystem::path> byStem_;
};

}  // namespace hatchway
