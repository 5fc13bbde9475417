#include "resources/catalogue/name_index.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace hatchway {

std::size_t NameIndex::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.position == kFree || (slot.hash == tag && slot.name == name)) return at;
  }
}

void NameIndex::Reserve(std::size_t names) {
  if (names * 2 > slots_.size()) Rehash(std::bit_ceil(names * 2));
}

void NameIndex::Rehash(std::size_t slots) {
  auto old = std::exchange(slots_, decltype(slots_)(std::max<std::size_t>(slots, 16)));
  for (const Slot& slot : old) {
    // The kept half of the hash holds every bit that picks a slot.
    if (slot.position != kFree) slots_[SlotOf(slot.name, slot.hash)] = slot;
  }
}

NameIndex::Slot& NameIndex::Place(std::string_view name, std::size_t hash, std::size_t position) {
  Reserve(size_ + 1);
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.position == kFree) {
    slot = Slot{name, static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(position)};
    ++size_;
  }
  return slot;
}

std::size_t NameIndex::TryAdd(std::string_view name, std::size_t hash, std::size_t position) {
  return Place(name, hash, position).position;
}

void NameIndex::Assign(std::string_view name, std::size_t hash, std::size_t position) {
  // A later assignment keeps the view it first had: equal names, so equal views.
  Place(name, hash, position).position = static_cast<std::uint32_t>(position);
}

std::size_t NameIndex::Find(std::string_view name, std::size_t hash) const {
  if (size_ == 0) return npos;
  const Slot& slot = slots_[SlotOf(name, hash)];
  return slot.position == kFree ? npos : slot.position;
}

void NameIndex::clear() {
  slots_.clear();
  size_ = 0;
}

}  // namespace hatchway
