#pragma once
// UTF-8 to code points and back. Decoding is strict: overlong forms, surrogates and values past
// U+10FFFF are not valid sequences.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hatchway {

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when none starts there; left > 0.
std::size_t Utf8SequenceLength(const std::uint8_t* p, std::size_t left);

// Each byte that starts no valid sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace hatchway
