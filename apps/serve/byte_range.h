#pragma once
// The part of a file that a Range header asks for, read the way nginx reads it, so that the
// development server and production answer a resumed download alike.
#include <cstdint>
#include <string_view>

namespace hatchway {

struct ByteRange {
  enum class Kind { Whole, Part, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;  // Part: bytes first to last, both included
  std::uint64_t last = 0;
};

// One range of "bytes=" ("0-9", "5-", "-5"; an end past the file is cut to it) is a Part. Whole
// (send the file with 200) for no header, another unit, an empty file or several ranges;
// Unsatisfiable for a malformed range or one that starts at or past the end of the file.
ByteRange ParseByteRange(std::string_view header, std::uint64_t size);

}  // namespace hatchway
