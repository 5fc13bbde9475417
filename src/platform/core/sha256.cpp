/*
 * Feeds bytes from memory or a file into an OpenSSL digest context, and converts digests to and
 * from hex. Both file functions read through HashFd, which updates the caller's hash block by
 * block, so memory use does not grow with the file. Final sets the context up again, so one object
 * can hash several messages in turn.
 */
#include "platform/core/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace hatchway {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 unavailable");
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

// The moved-from object keeps a null context, which EVP_MD_CTX_free accepts: it may be destroyed
// or assigned to, but not hashed with.
Sha256::Sha256(Sha256&& other) noexcept : ctx_(other.ctx_) { other.ctx_ = nullptr; }

Sha256& Sha256::operator=(Sha256&& other) noexcept {
  // The old context goes to other, whose destructor frees it.
  std::swap(ctx_, other.ctx_);
  return *this;
}

void Sha256::Update(std::span<const std::uint8_t> data) {
  if (!data.empty()) EVP_DigestUpdate(ctx_, data.data(), data.size());
}

Sha256Digest Sha256::Final() {
  Sha256Digest digest{};
  EVP_DigestFinal_ex(ctx_, digest.data(), nullptr);
  EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr);
  return digest;
}

Sha256Digest Sha256Of(std::span<const std::uint8_t> data) {
  Sha256 hash;
  hash.Update(data);
  return hash.Final();
}

namespace {

// Reads up to limit bytes of fd into hash; the bytes read, or -1 with errno set.
std::int64_t HashFd(int fd, Sha256& hash, std::uint64_t limit) {
  std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
  std::uint64_t done = 0;
  while (done < limit) {
    // The min stops the read at limit: with 10 bytes left, 10 are asked for, though the buffer
    // holds 1 MiB.
    const ssize_t n = ::read(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), limit - done));
    // A signal came before any data did, so the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    hash.Update({buffer.data(), static_cast<std::size_t>(n)});
    done += static_cast<std::uint64_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace

// When a short file gives false, the bytes it did have are already in the hash.
bool Sha256::UpdateFromFile(const std::filesystem::path& file, std::uint64_t bytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::int64_t read = HashFd(fd, *this, bytes);
  ::close(fd);
  return read == static_cast<std::int64_t>(bytes);
}

Sha256Digest Sha256OfFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
  Sha256 hash;
  const std::int64_t read = HashFd(fd, hash, std::numeric_limits<std::uint64_t>::max());
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (read < 0) throw std::system_error(error, std::generic_category(), file.string());
  return hash.Final();
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The high half comes first: 0x3F becomes "3f".
    hex[2 * i] = kDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return hex;
}

// A wrong length leaves out untouched, but a bad digit is found only after the bytes before it are
// written.
bool FromHex(std::string_view hex, std::span<std::uint8_t> out) {
  if (hex.size() != out.size() * 2) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = nibble(hex[2 * i]), low = nibble(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

std::optional<Sha256Digest> Sha256FromHex(std::string_view hex) {
  Sha256Digest digest{};
  if (!FromHex(hex, digest)) return std::nullopt;
  return digest;
}

}  // namespace hatchway
