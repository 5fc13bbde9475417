#pragma once
// SHA-256 of data that arrives in pieces (OpenSSL), and the digest's hex form.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace hatchway {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void Update(std::span<const std::uint8_t> data);
  // Adds the first bytes of file, read in pieces; false when the file has fewer or cannot be read.
  bool UpdateFromFile(const std::filesystem::path& file, std::uint64_t bytes);
  // The digest of everything so far; the hash then starts over.
  Sha256Digest Final();

 private:
  evp_md_ctx_st* ctx_;
};

Sha256Digest Sha256Of(std::span<const std::uint8_t> data);
// Of a file's bytes, read in pieces. Throws std::system_error.
Sha256Digest Sha256OfFile(const std::filesystem::path& file);

// Lower-case hex digits, two a byte.
std::string ToHex(std::span<const std::uint8_t> bytes);
// Fills out from exactly twice as many hex digits of either case; false for anything else.
bool FromHex(std::string_view hex, std::span<std::uint8_t> out);
std::optional<Sha256Digest> Sha256FromHex(std::string_view hex);

}  // namespace hatchway
