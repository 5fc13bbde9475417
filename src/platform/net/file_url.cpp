/*
 * Passes URLs through and rewrites local paths as file URLs, byte by byte.
 */
#include "platform/net/file_url.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace hatchway {

std::string ToRequestUrl(std::string_view location) {
  if (location.find("://") != std::string_view::npos) return std::string(location);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // A relative path would read as a host name.
  std::string path(location);
  if (!path.starts_with('/')) {
    std::error_code ec;
    // On failure the path stays relative and is encoded as given.
    if (auto absolute = std::filesystem::absolute(path, ec); !ec) path = absolute.string();
  }
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // High four bits first: a space, 0x20, becomes %20; a two-byte UTF-8 character becomes two
      // escapes.
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace hatchway
