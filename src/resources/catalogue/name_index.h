#pragma once
// Names (views of strings kept elsewhere) to a position, in one open-addressed array: a catalogue
// holds 100,000 names, and a node per name would cost an allocation and a cache miss each.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "resources/catalogue/byte_hash.h"
#include "resources/catalogue/large_page_allocator.h"

namespace hatchway {

class NameIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Room for names in all, so that adding that many never grows the array.
  void Reserve(std::size_t names);
  // Adds name at position (below 2^32 - 1) unless it is there already; the position name has
  // afterwards.
  std::size_t TryAdd(std::string_view name, std::size_t position) { return TryAdd(name, Hash(name), position); }
  // Adds name at position, or moves it there when it is there already.
  void Assign(std::string_view name, std::size_t position) { Assign(name, Hash(name), position); }
  // The same with hash = Hash(name) worked out ahead, perhaps on another thread.
  std::size_t TryAdd(std::string_view name, std::size_t hash, std::size_t position);
  void Assign(std::string_view name, std::size_t hash, std::size_t position);
  static std::size_t Hash(std::string_view name) { return static_cast<std::size_t>(HashBytes(name)); }
  // Starts fetching the slot of a name with that hash, for an add some steps later; after a
  // Reserve that covers the adds in between, so the array stays where it is.
  void Prefetch(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  // Once that slot has arrived: starts fetching the name held there, which a Find of a name
  // that is there compares with (names live elsewhere, a cache miss of their own).
  void PrefetchName(std::size_t hash) const {
    if (slots_.empty()) return;
    const Slot& slot = slots_[hash & (slots_.size() - 1)];
    if (slot.position != kFree) __builtin_prefetch(slot.name.data());
  }
  // The position of name, or npos.
  std::size_t Find(std::string_view name) const { return Find(name, Hash(name)); }
  std::size_t Find(std::string_view name, std::size_t hash) const;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

  // Calls f(name, position) for every name, in no set order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& slot : slots_) {
      if (slot.position != kFree) f(slot.name, std::size_t{slot.position});
    }
  }

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;
  struct Slot {
    std::string_view name;
    std::uint32_t hash = 0;  // the low half of the name's hash: most misses end without a compare
    std::uint32_t position = kFree;
  };

  // The slot of name, or the free one where it would go.
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  // The slot of name after adding it at position if it was not there.
  Slot& Place(std::string_view name, std::size_t hash, std::size_t position);
  void Rehash(std::size_t slots);

  std::vector<Slot, LargePageAllocator<Slot>> slots_;  // a power of two long, at most half full
  std::size_t size_ = 0;
};

}  // namespace hatchway
