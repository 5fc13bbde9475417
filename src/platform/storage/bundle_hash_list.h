#pragma once
// The signed list of every bundle's SHA-256 and size that hatchway-pack writes beside a manifest
// ("res/manifest_<v>.dat" gets "res/manifest_<v>.hashes"):
//
//   hatchway-hashes 1
//   manifest <SHA-256 of the manifest file, 64 hex digits>
//   <SHA-256 of the bundle> <size in bytes> <bundle file name>      one line per manifest record
//   signature <Ed25519 signature of every byte above, 128 hex digits>
//
// Lines end with a line feed, the last one too. The records follow the manifest's, in its order.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/sha256.h"

namespace hatchway {

struct BundleHash {
  std::string name;
  std::uint64_t size = 0;
  Sha256Digest sha256{};
};

struct BundleHashList {
  Sha256Digest manifest{};
  std::vector<BundleHash> bundles;
};

// The list's name for a manifest name ending in ".dat".
std::string HashListNameFor(std::string_view manifestName);

// The lines that are signed, each ending with a line feed.
std::string SignedHashListPart(const BundleHashList& list);
// SignedHashListPart followed by the signature line.
std::string HashListText(const BundleHashList& list, std::span<const std::uint8_t, 64> signature);

struct ParsedHashList {
  BundleHashList list;
  std::string_view signedPart;  // of the text parsed
  std::array<std::uint8_t, 64> signature{};
};

// The list and what its signature covers, or nothing with why set. Checks the form only.
std::optional<ParsedHashList> ParseHashList(std::string_view text, std::string& why);

}  // namespace hatchway
