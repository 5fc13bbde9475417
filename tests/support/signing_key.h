#pragma once
// An Ed25519 key pair made for a test, signing as hatchway-pack does: game code modules and
// bundle hash lists.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hatchway {
struct BundleHashList;
}

namespace hatchway::test {

class SigningKey {
 public:
  SigningKey();  // a new key
  // The private key of a PEM file (as hatchway-pack --gen-key writes it).
  explicit SigningKey(const std::filesystem::path& privatePemFile);

  const std::string& publicPem() const { return publicPem_; }
  // The 64-byte detached signature of bytes.
  std::string Sign(const std::string& bytes) const;
  // The signed hash list of manifest, for the bundles (file name, bytes) in manifest order.
  std::string HashList(const std::string& manifest, const std::vector<std::pair<std::string, std::string>>& bundles) const;
  // The same hash list signed with this key instead.
  std::string Resigned(const std::string& hashList) const;

 private:
  std::string Signed(const BundleHashList& list) const;
  std::string privatePem_, publicPem_;
};

}  // namespace hatchway::test
