// Length-prefixed strings from any bytes: each read either yields valid UTF-8 and moves forward,
// or throws BinaryReaderError; it never reads past the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/binary_reader_utils.h"

namespace {

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hatchway::BinaryReader reader(std::vector<std::uint8_t>(data, data + size));
  for (;;) {
    const std::size_t before = reader.position();
    try {
      if (!ValidUtf8(hatchway::BinaryReaderUtils::ReadStringx(reader))) __builtin_trap();
    } catch (const hatchway::BinaryReaderError&) {
      break;
    }
    if (reader.position() <= before || reader.position() > reader.length()) __builtin_trap();
  }
  return 0;
}
