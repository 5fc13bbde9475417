#pragma once
// The signed list of the bundles' SHA-256 and sizes that the player checks every download
// against (platform/storage/bundle_hash_list.h has its format).
#include <cstdint>
#include <span>
#include <vector>

#include "pack/module_signer.h"
#include "platform/storage/bundle_hash_list.h"

namespace hatchway {

// The list's file for manifest, bundles in manifest order.
std::vector<std::uint8_t> SignedHashList(const ModuleSigner& signer, std::span<const std::uint8_t> manifest,
                                         std::vector<BundleHash> bundles);

}  // namespace hatchway
