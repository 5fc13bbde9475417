/*
 * Reads the count first, then that many characters.
 */
#include "services/binary_reader_utils.h"

namespace hatchway {

std::string BinaryReaderUtils::ReadStringx(BinaryReader& reader) { return reader.ReadChars(reader.ReadUInt16()); }

}  // namespace hatchway
