#pragma once
// The signed hash list of a manifest (platform/storage/bundle_hash_list.h), checked against the
// key the game code module is checked with.
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/bundle_hash_list.h"

namespace hatchway {

// The list when text is one signed with publicKeyPem (an Ed25519 public key, PEM); otherwise
// nothing, with why set.
std::optional<BundleHashList> ReadSignedHashList(std::string_view text, std::string_view publicKeyPem,
                                                 std::string& why);

}  // namespace hatchway
