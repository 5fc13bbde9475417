#include "resources/name_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace hatchway {

namespace {
std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
}  // namespace

std::size_t NameIndex::Hash(std::string_view name) {
  // Eight bytes a step, mixed once at the end: names here are paths of 20 to 100 characters,
  // on which the standard hash costs more than the lookup itself.
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  const char* p = name.data();
  std::size_t left = name.size();
  std::uint64_t h = left * kOdd;
  const auto step = [&](std::uint64_t word) {
    h = (h ^ word) * kOdd;
    h ^= h >> 29;
  };
  for (; left >= 8; p += 8, left -= 8) step(Load8(p));
  if (left > 0) {
    // The last eight bytes, overlapping the ones already taken; shorter names byte by byte.
    std::uint64_t word = 0;
    if (name.size() >= 8) {
      word = Load8(name.data() + name.size() - 8);
    } else {
      for (std::size_t i = 0; i < left; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    step(word);
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

std::size_t NameIndex::SlotOf(std::string_view name, std::size_t hash) const {
  // Needs a non-empty array whose length is a power of two: with 16 slots, hash 35 starts at slot
  // 3.
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.position == kFree || (slot.hash == tag && slot.name == name)) return at;
  }
}

void NameIndex::Reserve(std::size_t names) {
  // A ninth name in 16 slots needs 18, which rounds up to 32.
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
  // Must precede taking the slot reference, which a rehash would invalidate.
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

std::size_t NameIndex::Find(std::string_view name) const {
  if (size_ == 0) return npos;
  const Slot& slot = slots_[SlotOf(name, Hash(name))];
  return slot.position == kFree ? npos : slot.position;
}

void NameIndex::clear() {
  slots_.clear();
  size_ = 0;
}

}  // namespace hatchway
