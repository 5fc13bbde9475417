/*
 * Fills 16 bytes from the kernel's random source, then spells each as two hexadecimal digits.
 */
#include "platform/core/guid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace hatchway {

std::string NewGuid() {
  std::array<std::uint8_t, 16> bytes;
  std::size_t got = 0;
  while (got < bytes.size()) {
    // May return fewer bytes than asked or be interrupted by a signal, so each pass resumes at
    // got.
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "getrandom");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: 0xA7 gives "a7".
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

}  // namespace hatchway
