// The server list parser on any text: never crashes, and every line it returns came from the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/server_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto list = hatchway::ParseServerList(text);
  for (const auto& url : list.urls) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) __builtin_trap();
    if (text.find(url) == std::string::npos) __builtin_trap();
  }
  return 0;
}
