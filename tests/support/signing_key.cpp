/*
 * Makes or loads an Ed25519 key, keeps both halves as PEM text, and signs with it. Sign parses the
 * private text again on each call, so no OpenSSL object outlives the function that made it.
 * HashList and Resigned differ in where their list comes from, one hashing the given bytes and the
 * other parsing an existing text; both finish in Signed.
 */
#include "support/signing_key.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <span>
#include <stdexcept>

#include "platform/storage/bundle_hash_list.h"

namespace hatchway::test {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

std::string Pem(EVP_PKEY* key, bool privatePart) {
  Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
  // No cipher and no passphrase: the private key is written unencrypted, so Sign can read it back
  // without a prompt.
  if (privatePart) PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  else PEM_write_bio_PUBKEY(bio.get(), key);
  char* data = nullptr;
  // The memory still belongs to the bio, so the string has to copy it before the bio is freed on
  // return.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

SigningKey::SigningKey() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  if (!key) throw std::runtime_error("cannot make an Ed25519 key");
  privatePem_ = Pem(key.get(), true);
  publicPem_ = Pem(key.get(), false);
}

SigningKey::SigningKey(const std::filesystem::path& privatePemFile) {
  Bio bio(BIO_new_file(privatePemFile.c_str(), "rb"), &BIO_free);
  // A file that cannot be opened and one without a readable key both give a null key, and so the
  // same exception.
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  if (!key) throw std::runtime_error("cannot read the key " + privatePemFile.string());
  privatePem_ = Pem(key.get(), true);
  publicPem_ = Pem(key.get(), false);
}

std::string SigningKey::Sign(const std::string& bytes) const {
  Bio bio(BIO_new_mem_buf(privatePem_.data(), static_cast<int>(privatePem_.size())), &BIO_free);
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::string signature(64, '\0');
  std::size_t size = signature.size();
  // The digest stays null because Ed25519 does its own hashing and takes the whole message in one
  // call.
  EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
  EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return signature;
}

std::string SigningKey::HashList(const std::string& manifest,
                                 const std::vector<std::pair<std::string, std::string>>& bundles) const {
  BundleHashList list{Sha256Of(Bytes(manifest)), {}};
  for (const auto& [name, bytes] : bundles) list.bundles.push_back({name, bytes.size(), Sha256Of(Bytes(bytes))});
  return Signed(list);
}

std::string SigningKey::Resigned(const std::string& hashList) const {
  std::string why;
  auto parsed = ParseHashList(hashList, why);
  if (!parsed) throw std::runtime_error("not a hash list: " + why);
  return Signed(parsed->list);
}

std::string SigningKey::Signed(const BundleHashList& list) const {
  // Kept in a local because the span passed below only points into it.
  const std::string signature = Sign(SignedHashListPart(list));
  return HashListText(list, std::span<const std::uint8_t, 64>(Bytes(signature).data(), 64));
}

}  // namespace hatchway::test
