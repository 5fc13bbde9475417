#include "pack/hash_list_signer.h"

#include <string>
#include <system_error>

#include "pack/pack_error.h"

namespace hatchway {

std::vector<BundleHash> HashesOf(const std::vector<BundleFile>& bundles) {
  std::vector<BundleHash> hashes;
  hashes.reserve(bundles.size());
  for (const auto& b : bundles) {
    try {
      hashes.push_back({b.name, b.size, Sha256OfFile(b.file)});
    } catch (const std::system_error& e) {
      throw PackError(b.file.string() + ": cannot read back: " + e.what());
    }
  }
  return hashes;
}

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
