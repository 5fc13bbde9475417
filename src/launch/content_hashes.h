#pragma once
// Whether content may be used, by the signed hash list fetched beside its manifest: the boot's
// and the development reload's one rule.
#include <optional>
#include <string>

#include "platform/storage/bundle_hash_list.h"

namespace hatchway {

// The list the catalogue is to check the bundles with. Without a list (text nullopt) nothing,
// with ok only when unverified content is allowed (a warning line says so); a list that is not
// signed with the build's module key sets ok false, said in an error line.
std::optional<BundleHashList> TakeHashList(const std::optional<std::string>& text, bool allowUnverified, bool& ok);

}  // namespace hatchway
