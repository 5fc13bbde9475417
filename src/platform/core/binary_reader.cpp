#include "platform/core/binary_reader.h"

namespace hatchway {
namespace {

bool InRange(std::uint8_t b, int lo, int hi) { return b >= lo && b <= hi; }

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when none starts there.
std::size_t SequenceLength(const std::uint8_t* p, std::size_t left) {
  std::uint8_t b = p[0];
  if (b < 0x80) return 1;
  std::size_t n;
  int lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (InRange(b, 0xC2, 0xDF)) {
    n = 2;
  } else if (InRange(b, 0xE0, 0xEF)) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (InRange(b, 0xF0, 0xF4)) {
    n = 4;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (left < n || !InRange(p[1], lo, hi)) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (!InRange(p[i], 0x80, 0xBF)) return 0;
  }
  return n;
}

}  // namespace

std::uint16_t BinaryReader::ReadUInt16() {
  if (bytes_.size() - pos_ < 2) throw BinaryReaderError("end of data: 2 bytes wanted");
  auto value = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
  pos_ += 2;
  return value;
}

std::string BinaryReader::ReadChars(std::size_t count) {
  std::string text;
  std::size_t at = pos_;
  for (std::size_t i = 0; i < count; ++i) {
    if (at == bytes_.size()) {
      throw BinaryReaderError("end of data: " + std::to_string(count) + " characters wanted, " +
                              std::to_string(i) + " there");
    }
    std::size_t n = SequenceLength(&bytes_[at], bytes_.size() - at);
    if (n == 0) {
      text += "\xEF\xBF\xBD";
      ++at;
    } else {
      text.append(reinterpret_cast<const char*>(&bytes_[at]), n);
      at += n;
    }
  }
  pos_ = at;
  return text;
}

}  // namespace hatchway
