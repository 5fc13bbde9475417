#pragma once
#include <string>
#include <string_view>

namespace hatchway {

// A location as a request can fetch it: URLs ("scheme://...") stay as they are; a local path
// becomes a file:// URL with the characters a URL cannot hold percent-encoded, a relative one
// taken from the current folder.
std::string ToRequestUrl(std::string_view location);

}  // namespace hatchway
