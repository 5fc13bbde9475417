#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace hatchway {

namespace {

CurlLibrary Load() {
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) throw std::runtime_error(std::string("libcurl is not installed (") + dlerror() + ")");
  CurlLibrary curl;
#define HATCHWAY_CURL_LOAD(name)                                                                   \
  curl.name = reinterpret_cast<decltype(curl.name)>(dlsym(lib, "curl_" #name));                    \
  if (!curl.name) throw std::runtime_error("this libcurl has no curl_" #name);
  HATCHWAY_CURL_FUNCTIONS(HATCHWAY_CURL_LOAD)
#undef HATCHWAY_CURL_LOAD
  return curl;
}

}  // namespace

const CurlLibrary& Curl() {
  static const CurlLibrary curl = Load();
  return curl;
}

}  // namespace hatchway
