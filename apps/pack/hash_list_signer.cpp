#include "pack/hash_list_signer.h"

#include <string>

namespace hatchway {

std::vector<std::uint8_t> SignedHashList(const ModuleSigner& signer, std::span<const std::uint8_t> manifest,
                                         std::vector<BundleHash> bundles) {
  BundleHashList list{Sha256Of(manifest), std::move(bundles)};
  const std::string body = SignedHashListPart(list);
  const ModuleSigner::Signature signature =
      signer.Sign({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
  const std::string text = HashListText(list, signature);
  return {text.begin(), text.end()};
}

}  // namespace hatchway
