#include "platform/net/file_url.h"

#include <cctype>

namespace hatchway {

std::string ToRequestUrl(std::string_view location) {
  if (location.find("://") != std::string_view::npos) return std::string(location);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : location) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace hatchway
