#pragma once
// Length-prefixed strings in the game's binary data files.
#include <string>

#include "platform/core/binary_reader.h"

namespace hatchway {

class BinaryReaderUtils {
 public:
  // An unsigned 16-bit little-endian count N, then N characters. A count longer than the data
  // throws BinaryReaderError (a truncated file is an error, not a shorter string); the reader
  // is then left just past the count.
  static std::string ReadStringx(BinaryReader& reader);
};

}  // namespace hatchway
