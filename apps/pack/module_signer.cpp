/*
 * Loads an Ed25519 private key from PEM, signs a whole message with it in one call, and generates
 * new key pairs as PEM files. FromPemFile checks the key type before it hands out a signer, so
 * Sign can count on a signature that fills its array. GenerateSigningKey encodes both halves in
 * memory first and only then writes to disk, the private file before the public one.
 */
#include "pack/module_signer.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "pack/pack_error.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

std::string OpenSslError() {
  // Takes the oldest queued error, usually the root cause, and drops the rest so that they cannot
  // turn up in the message of a later failure.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown OpenSSL error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// Writes text to a new file that must not exist yet.
void WriteNewFile(const fs::path& file, const std::string& text, mode_t mode) {
  // O_EXCL makes the existence check and the creation one step, and also refuses a symbolic link.
  // The mode applies from creation on, so a private key is at no moment readable by others.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw PackError(file.string() + ": cannot create the key file: " + std::strerror(errno));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, because close and unlink may overwrite errno.
      const int error = errno;
      ::close(fd);
      ::unlink(file.c_str());
      throw PackError(file.string() + ": cannot write the key file: " + std::strerror(error));
    }
    // write may take only part of the text; the loop goes on from there.
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(file.c_str());
    throw PackError(file.string() + ": cannot write the key file");
  }
}

std::string ToPem(EVP_PKEY* key, bool privatePart) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio) throw PackError("cannot encode the key: " + OpenSslError());
  const int ok = privatePart ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio.get(), key);
  if (ok != 1) throw PackError("cannot encode the key: " + OpenSslError());
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // data points into the BIO's own buffer, so it is copied before bio is freed on return.
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

void ModuleSigner::Free::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

ModuleSigner ModuleSigner::FromPemFile(const fs::path& file) {
  BioPtr bio(BIO_new_file(file.c_str(), "rb"));
  if (!bio) {
    ERR_clear_error();
    throw PackError(file.string() + ": cannot read the signing key");
  }
  // No passphrase callback: an encrypted key fails here instead of prompting.
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr);
  if (!key) throw PackError(file.string() + ": not a PEM private key: " + OpenSslError());
  // The signer owns the key from here on, so the throw below frees it too.
  ModuleSigner signer(key);
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
    throw PackError(file.string() + ": the signing key is not an Ed25519 key");
  }
  return signer;
}

ModuleSigner::Signature ModuleSigner::Sign(std::span<const std::uint8_t> message) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  Signature signature{};
  std::size_t size = signature.size();
  // Ed25519 does its own hashing: the digest stays null and the message goes in whole. size enters
  // as the room available and comes back as the length written.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &size, message.data(), message.size()) != 1 ||
      size != signature.size()) {
    throw PackError("cannot sign the game code module: " + OpenSslError());
  }
  return signature;
}

std::array<std::uint8_t, 32> GenerateSigningKey(const fs::path& privateFile, const fs::path& publicFile) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                          &EVP_PKEY_free);
  if (!key) throw PackError("cannot generate an Ed25519 key: " + OpenSslError());
  std::array<std::uint8_t, 32> raw{};
  std::size_t rawSize = raw.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &rawSize) != 1 || rawSize != raw.size()) {
    throw PackError("cannot read the public key: " + OpenSslError());
  }
  const std::string privatePem = ToPem(key.get(), true);
  const std::string publicPem = ToPem(key.get(), false);
  std::error_code ec;
  // Checked before the private key is written, so that an old public file does not cost a write
  // and a removal.
  if (fs::exists(publicFile, ec)) throw PackError(publicFile.string() + ": exists already; not overwritten");
  WriteNewFile(privateFile, privatePem, 0600);
  try {
    // If this fails the private file goes too: no half pair stays behind, and a retry is not
    // refused because of it.
    WriteNewFile(publicFile, publicPem, 0644);
  } catch (...) {
    ::unlink(privateFile.c_str());
    throw;
  }
  return raw;
}

}  // namespace hatchway
