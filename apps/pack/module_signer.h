#pragma once
// Ed25519 signatures of the game code module. The player verifies the module with the public
// key it was built with before running it; this side holds the private key.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

struct evp_pkey_st;

namespace hatchway {

class ModuleSigner {
 public:
  static constexpr std::size_t signatureSize = 64;
  using Signature = std::array<std::uint8_t, signatureSize>;

  // Reads an Ed25519 private key (PEM, PKCS#8, unencrypted); throws PackError.
  static ModuleSigner FromPemFile(const std::filesystem::path& file);

  Signature Sign(std::span<const std::uint8_t> message) const;

 private:
  struct Free {
    void operator()(evp_pkey_st* key) const;
  };
  explicit ModuleSigner(evp_pkey_st* key) : key_(key) {}
  std::unique_ptr<evp_pkey_st, Free> key_;
};

// Creates a new key pair for development: the private key at privateFile (PEM, mode 0600) and
// the public key at publicFile (PEM, SubjectPublicKeyInfo). Refuses to overwrite either file.
// Returns the raw 32-byte public key.
std::array<std::uint8_t, 32> GenerateSigningKey(const std::filesystem::path& privateFile,
                                                const std::filesystem::path& publicFile);

}  // namespace hatchway
