#pragma once
// The signed list of the bundles' SHA-256 and sizes that the player checks every download
// against (platform/storage/bundle_hash_list.h has its format).
#include <cstdint>
#include <filesystem>
#include <string>
#include <span>
#include <vector>

#include "pack/module_signer.h"
#include "platform/storage/bundle_hash_list.h"

namespace hatchway {

struct BundleFile {
  std::string name;
  std::uint64_t size;
  std::filesystem::path file;
};

// The hashes of the bundles' files, in their order. Throws PackError.
std::vector<BundleHash> HashesOf(const std::vector<BundleFile>& bundles);

// The list's file for manifest, bundles in manifest order.
std::vector<std::uint8_t> SignedHashList(const ModuleSigner& signer, std::span<const std::uint8_t> manifest,
                                         std::vector<BundleHash> bundles);

}  // namespace hatchway
