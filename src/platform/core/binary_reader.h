#pragma once
// Reads values one after another from a byte buffer; text is decoded as UTF-8.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hatchway {

// The data ends before the value does.
class BinaryReaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BinaryReader {
 public:
  explicit BinaryReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Each read either takes the whole value and moves past it, or throws BinaryReaderError and
  // leaves the position where it was.
  std::uint16_t ReadUInt16();  // little-endian
  // count characters (code points), returned as UTF-8; a byte that does not start a valid
  // sequence reads as one U+FFFD.
  std::string ReadChars(std::size_t count);

  std::size_t position() const { return pos_; }
  std::size_t length() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace hatchway
