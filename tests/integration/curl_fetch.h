#pragma once
// One HTTP GET with libcurl's easy interface, for tests that look at what a server puts on the
// wire: status, headers, the body and how the transfer ended.
#include <curl/curl.h>

#include <map>
#include <string>

namespace hatchway::test {

struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
};

// The path is sent as given ("/../" is not squashed by curl); the whole transfer is limited to
// timeoutMs.
Fetched Fetch(const std::string& url, long timeoutMs = 10000);

}  // namespace hatchway::test
