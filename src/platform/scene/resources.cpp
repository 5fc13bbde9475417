/*
 * Finds resource files by path without extension and reads them as text, bytes or decoded assets.
 * The first lookup scans the root folder into a map that later ones reuse. Loads go through
 * Locate, and a missing or unopenable file comes back as nullopt or null.
 */
#include "platform/scene/resources.h"

#include <fstream>
#include <iterator>

#include "platform/bundle/asset_decode.h"

namespace hatchway {

namespace {
// "ui/bg.png" becomes "ui/bg", with forward slashes on every platform; just the last extension
// goes.
std::string Key(const std::filesystem::path& rel) {
  auto p = rel;
  p.replace_extension();
  return p.generic_string();
}
}  // namespace

void Resources::Index() const {
  if (indexed_) return;
  // Set before the scan, so a missing root also counts as indexed and is not looked for again.
  indexed_ = true;
  std::error_code ec;
  if (!std::filesystem::is_directory(root_, ec)) return;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // The first file of a stem wins, like the engine's own lookup.
    byStem_.try_emplace(Key(std::filesystem::relative(it->path(), root_, ec)), it->path());
  }
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) const {
  Index();
  // Matched as a key, not joined to the root, so a path the scan did not record finds nothing.
  auto it = byStem_.find(std::string(path));
  if (it == byStem_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
  auto bytes = LoadBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) const {
  auto file = Locate(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::shared_ptr<Object> Resources::LoadAsset(std::string_view path, AssetKind kind) const {
  auto bytes = LoadBytes(path);
  if (!bytes) return nullptr;
  return DecodeAsset(std::string(path), kind, std::move(*bytes));
}

}  // namespace hatchway
