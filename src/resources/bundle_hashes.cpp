/*
 * Hands out a hash list only once its signature has been verified. Parsing comes first because it
 * yields the signed bytes and the signature to check.
 */
#include "resources/bundle_hashes.h"

#include <exception>

#include "platform/script/module_signature.h"

namespace hatchway {

std::optional<BundleHashList> ReadSignedHashList(std::string_view text, std::string_view publicKeyPem,
                                                 std::string& why) {
  auto parsed = ParseHashList(text, why);
  if (!parsed) return std::nullopt;
  // An exception from loading the key or verifying becomes a refusal, with its message in why.
  try {
    const ModuleSignature key(publicKeyPem);
    const auto* signedBytes = reinterpret_cast<const std::uint8_t*>(parsed->signedPart.data());
    if (!key.Verify({signedBytes, parsed->signedPart.size()}, parsed->signature)) {
      why = "the signature is not the build's key's";
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    why = e.what();
    return std::nullopt;
  }
  return std::move(parsed->list);
}

}  // namespace hatchway
