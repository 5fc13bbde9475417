/*
 * Reads a Range header through a string_view that the helpers shorten from the front as they
 * consume it. ParseByteRange goes through the comma-separated ranges, counts those that overlap
 * the file and decides at the end: none gives Unsatisfiable, one gives Part, more give Whole. A
 * malformed range ends the parse at once, even after good ones.
 */
#include "serve/byte_range.h"

#include <cctype>
#include <limits>
#include <optional>

namespace hatchway {

namespace {

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
}

// Leading decimal digits of s, taken off it; nullopt without any or past 63 bits.
std::optional<std::uint64_t> TakeNumber(std::string_view& s) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t max = std::numeric_limits<std::int64_t>::max();
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
    const std::uint64_t digit = static_cast<std::uint64_t>(s.front() - '0');
    // Tests before multiplying, so value cannot overflow: at 922337203685477580 a next digit of 7
    // just fits and an 8 is refused.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
    s.remove_prefix(1);
  }
  return value;
}

bool StartsWithBytes(std::string_view header) {
  constexpr std::string_view unit = "bytes=";
  if (header.size() < unit.size()) return false;
  for (std::size_t i = 0; i < unit.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(header[i])) != unit[i]) return false;
  return true;
}

}  // namespace

ByteRange ParseByteRange(std::string_view header, std::uint64_t size) {
  if (size == 0 || !StartsWithBytes(header)) return {};
  std::string_view rest = header.substr(6);
  const ByteRange unsatisfiable{.kind = ByteRange::Kind::Unsatisfiable};
  std::size_t satisfiable = 0;
  ByteRange part{.kind = ByteRange::Kind::Part};
  for (;;) {
    SkipBlanks(rest);
    std::uint64_t start = 0;
    std::uint64_t end = 0;  // one past the last byte
    if (!rest.empty() && rest.front() == '-') {
      rest.remove_prefix(1);
      const auto suffix = TakeNumber(rest);
      if (!suffix) return unsatisfiable;
      // With size 100, "-30" starts at 70 and "-200" at 0; "-0" starts at 100, which leaves an
      // empty range.
      start = *suffix < size ? size - *suffix : 0;
      end = size;
    } else {
      const auto first = TakeNumber(rest);
      SkipBlanks(rest);
      if (!first || rest.empty() || rest.front() != '-') return unsatisfiable;
      rest.remove_prefix(1);
      SkipBlanks(rest);
      start = *first;
      if (rest.empty() || rest.front() == ',') {
        end = size;
      } else {
        const auto last = TakeNumber(rest);
        if (!last) return unsatisfiable;
        // Compared before adding 1, so a huge number is cut first: "90-200" of 100 bytes ends at
        // 100.
        end = *last >= size ? size : *last + 1;
      }
    }
    SkipBlanks(rest);
    if (!rest.empty() && rest.front() != ',') return unsatisfiable;
    // "50-40" gives start 50 and end 41, so it is skipped rather than treated as malformed.
    if (start < end) {
      ++satisfiable;
      part.first = start;
      part.last = end - 1;
    }
    if (rest.empty()) break;
    // Drops the comma. After a trailing one the next round finds no number and returns
    // unsatisfiable.
    rest.remove_prefix(1);
  }
  if (satisfiable == 0) return unsatisfiable;
  // nginx sends several ranges as multipart/byteranges; the whole file is as good to a client.
  return satisfiable == 1 ? part : ByteRange{};
}

}  // namespace hatchway
