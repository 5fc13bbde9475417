#pragma once
// Many short strings that live as long as one owner: written one after another into blocks that
// never move, so views of them stay good, with one allocation per block instead of one per
// string.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace hatchway {

class TextArena {
 public:
  // a + b, kept until the arena goes.
  std::string_view Add(std::string_view a, std::string_view b = {}) {
    const std::size_t size = a.size() + b.size();
    if (size > left_) {
      const std::size_t block = std::max(size, kBlock);
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
      at_ = blocks_.back().get();
      left_ = block;
    }
    char* start = at_;
    if (!a.empty()) std::memcpy(at_, a.data(), a.size());
    if (!b.empty()) std::memcpy(at_ + a.size(), b.data(), b.size());
    at_ += size;
    left_ -= size;
    return {start, size};
  }
  // Takes over other's blocks; views of them stay good.
  void Take(TextArena&& other) {
    for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
    other.blocks_.clear();
    other.left_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* at_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace hatchway
