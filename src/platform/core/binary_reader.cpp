/*
 * Reads from a cursor that moves only after a value is complete, so a failed read can be retried
 * from the same place.
 */
#include "platform/core/binary_reader.h"

#include "platform/core/utf8.h"

namespace hatchway {

std::uint16_t BinaryReader::ReadUInt16() {
  if (bytes_.size() - pos_ < 2) throw BinaryReaderError("end of data: 2 bytes wanted");
  // Low byte first: 0x34 0x12 reads as 0x1234.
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
    std::size_t n = Utf8SequenceLength(&bytes_[at], bytes_.size() - at);
    if (n == 0) {
      // An invalid byte counts as one character and takes one byte of input, but adds three bytes
      // to the result.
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
