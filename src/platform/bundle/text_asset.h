#pragma once
// Raw bytes of a bundle entry (text files, the game code module, its signature).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/asset.h"
#include "platform/bundle/asset_kind.h"

namespace hatchway {

class TextAsset final : public Asset {
 public:
  static constexpr AssetKind kind = AssetKind::Text;

  TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

 protected:
  void ReleaseContent() override { std::vector<std::uint8_t>().swap(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace hatchway
