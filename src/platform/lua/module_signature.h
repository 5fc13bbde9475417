#pragma once
// Checks the detached Ed25519 signature of the game code module against the public key the
// player was built with, before a byte of the module runs.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

struct evp_pkey_st;

namespace hatchway {

class ModuleSignature {
 public:
  // Throws ScriptError unless pem is an Ed25519 public key (PEM, SubjectPublicKeyInfo).
  explicit ModuleSignature(std::string_view publicKeyPem);
  bool Verify(std::span<const std::uint8_t> module, std::span<const std::uint8_t> signature) const;

 private:
  struct Free {
    void operator()(evp_pkey_st* key) const;
  };
  std::unique_ptr<evp_pkey_st, Free> key_;
};

}  // namespace hatchway
