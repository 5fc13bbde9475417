/*
 * Reads an Ed25519 public key from PEM text, then checks detached signatures against it. The
 * constructor either holds a key or throws, so Verify relies on key_. A mismatch and an OpenSSL
 * failure both come out as false.
 */
#include "platform/lua/module_signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "platform/lua/script_error.h"

namespace hatchway {

void ModuleSignature::Free::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

ModuleSignature::ModuleSignature(std::string_view publicKeyPem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())),
                                                &BIO_free);
  if (bio) key_.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  // OpenSSL queues errors per thread; clearing them keeps a failed parse from showing up in later,
  // unrelated calls.
  ERR_clear_error();
  if (!key_ || EVP_PKEY_get_base_id(key_.get()) != EVP_PKEY_ED25519) {
    throw ScriptError("the module public key is not an Ed25519 public key in PEM form");
  }
}

bool ModuleSignature::Verify(std::span<const std::uint8_t> module, std::span<const std::uint8_t> signature) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // The digest stays null because Ed25519 hashes internally and takes the whole message in one
  // call; only 1 means valid.
  const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) == 1 &&
                  EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), module.data(), module.size()) == 1;
  ERR_clear_error();
  return ok;
}

}  // namespace hatchway
