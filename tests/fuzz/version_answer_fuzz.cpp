// The version file reader on any text: never crashes, and an accepted version is line 1 of the
// text, free of control characters, with a manifest path that stays in its folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/version_answer.h"
#include "platform/storage/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto answer = hatchway::ReadVersionAnswer(text, why);
  if (!answer) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  const auto& v = answer->version;
  if (v.empty() || !text.starts_with(v)) __builtin_trap();
  if (std::any_of(v.begin(), v.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) __builtin_trap();
  if (!hatchway::IsSafeRelativePath(hatchway::ManifestName(v))) __builtin_trap();
  return 0;
}
