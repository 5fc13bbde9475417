/*
 * Performs one blocking GET and gathers the answer in a Fetched. While curl_easy_perform runs,
 * libcurl calls OnHeader per header line and OnBody per piece of body, both writing to the struct
 * passed as their last argument. Redirects are not followed and an error status leaves code at
 * CURLE_OK, so callers check code and status separately.
 */
#include "integration/curl_fetch.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace hatchway::test {

namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<Fetched*>(out)->body.append(data, size * count);
  // Returning any other count would make libcurl abort the transfer.
  return size * count;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* out) {
  const std::string line(data, size * count);
  const auto colon = line.find(':');
  // The status line and the blank line that ends the headers have no colon and are passed over.
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of("\r\n ") + 1);
    static_cast<Fetched*>(out)->headers[name] = value;
  }
  return size * count;
}

}  // namespace

Fetched Fetch(const std::string& url, long timeoutMs) {
  Fetched out;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for its time-outs.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &out);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &out);
  out.code = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &out.status);
  return out;
}

}  // namespace hatchway::test
