#pragma once
// UTF-8 and UTF-16 (Java's strings) into each other. Characters past U+FFFF are surrogate pairs in
// UTF-16; what is not valid on one side (a byte that starts no sequence, a lone surrogate) becomes
// U+FFFD on the other.
#include <string>
#include <string_view>

namespace hatchway {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace hatchway
