#pragma once
// Turns logical text into the string a left-to-right text element must draw so that Arabic-script
// text reads correctly: contextual presentation forms, lam-alef ligatures, and each line in
// display order (bidirectional algorithm, mirrored brackets). Every line ("\n"-separated) is its
// own paragraph, its direction taken from its first strong character (right-to-left when it has
// none). Control characters that only steer joining or direction are gone from the result.
#include <string>
#include <string_view>

namespace hatchway {

class RtlShaper {
 public:
  struct Options {
    bool showDiacritics = true;      // false: Arabic-script vowel marks and other marks are dropped
    bool arabicIndicDigits = false;  // true: 0 to 9 become U+0660 to U+0669 once the line is in display order
  };

  // UTF-8 in and out; a byte that starts no valid sequence reads as U+FFFD.
  static std::string Shape(std::string_view text, Options options);
};

}  // namespace hatchway
