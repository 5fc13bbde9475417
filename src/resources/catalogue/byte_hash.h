#pragma once
// A fast 64-bit hash of a run of bytes, for hash tables of names and for telling a damaged file
// from the one that was written. Not for anything an attacker chooses to collide.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace hatchway {

namespace byte_hash_detail {
inline std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
}  // namespace byte_hash_detail

inline std::uint64_t HashBytes(std::string_view bytes) {
  // Eight bytes a step, mixed once at the end: names here are paths of 20 to 100 characters,
  // on which the standard hash costs more than the lookup itself.
  using byte_hash_detail::Load8;
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  std::uint64_t h = left * kOdd;
  const auto step = [&](std::uint64_t word) {
    h = (h ^ word) * kOdd;
    h ^= h >> 29;
  };
  for (; left >= 8; p += 8, left -= 8) step(Load8(p));
  if (left > 0) {
    // The last eight bytes, overlapping the ones already taken; shorter runs byte by byte.
    std::uint64_t word = 0;
    if (bytes.size() >= 8) {
      word = Load8(bytes.data() + bytes.size() - 8);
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
  return h;
}

}  // namespace hatchway
